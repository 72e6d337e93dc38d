/*
 * Draws a scrolling table of cells with fixed header rows and columns, and handles its selection,
 * sizing, line moving and in-place editing. Input handlers turn keys, clicks and timer ticks into
 * a target cell for MoveColRow, which asks SelectCell, saves edited text, scrolls the cell into
 * view and refreshes the editor. Geometry is worked out afresh by CalcDrawInfo from FTopLeft, the
 * extents and the client size, in left-to-right coordinates that are mirrored at the edges.
 * TCustomGrid holds no cell text: virtual hooks supply it, TDrawGrid turns them into events, and
 * TStringGrid answers them from a sparse map. FEditorMode must be set before the editor is placed
 * or its text saved.
 */
#include "platform/ui/Grids.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

// Identifies the selection timer in SetTimer, KillTimer and the WM_TIMER branch, so a timer with
// another id still reaches the base class.
constexpr std::uintptr_t kScrollTimer = 1;
constexpr int kSizingZone = 3;  // pixels either side of a line where sizing starts

[[noreturn]] void IndexOutOfRange() { throw EInvalidGridOperation("Grid index out of range"); }

}  // namespace

// TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  // The cast gives null when the owner is not a grid. The editor then behaves as a plain masked
  // edit, which is why its methods test FGrid before using it.
  FGrid = dynamic_cast<TCustomGrid*>(AOwner);
  SetParentColor(false);
  SetTabStop(false);
  FVisible = false;
}

TInplaceEdit::~TInplaceEdit() {
  // The grid forgets this editor before any of it goes: destroying the window moves the
  // focus to the grid, whose handling of that asks for its editor.
  if (FGrid != nullptr && FGrid->FInplaceEdit == this) {
    FGrid->FInplaceEdit = nullptr;
    FGrid->FEditorMode = false;
  }
}

// Serves both to place the editor and to bring it back: after Hide, the next Move shows it again
// at the new rectangle.
void TInplaceEdit::Move(const TRect& Loc) {
  SetBoundsRect(Loc);
  if (!TControl::Visible()) SetVisible(true);
  Invalidate();
}

void TInplaceEdit::Hide() {
  if (!TControl::Visible()) return;
  // The focus has to be read before the window is hidden, because a hidden window no longer holds
  // it. The grid takes the focus only if the editor had it, so hiding an idle editor leaves the
  // focus where it is.
  bool hadFocus = Focused();
  SetVisible(false);
  if (hadFocus && FGrid != nullptr && FGrid->CanFocus()) FGrid->SetFocus();
}

void TInplaceEdit::SetFocus() {
  if (IsShowing()) TCustomMaskEdit::SetFocus();
}

// Loads the editor from the grid's current cell, so FCurrent must already be the cell to edit. The
// mask, length limit and read-only state are set before the text they apply to.
void TInplaceEdit::UpdateContents() {
  if (FGrid == nullptr) return;
  SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
  SetMaxLength(FGrid->GetEditLimit());
  SetReadOnly(!FGrid->CanEditModify());
  SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
}

void TInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Enter and Esc end the cell's edit rather than pressing the form's buttons.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS |
                       (FGrid != nullptr && FGrid->HasOption(goTabs) ? LRESULT(DLGC_WANTTAB) : 0);
      return;
    case WM_KILLFOCUS:
      // The base class finishes its own handling of the lost focus before the text is handed to
      // the grid.
      TCustomMaskEdit::Dispatch(Message);
      // Leaving for another control takes the text; a click in the grid moves the cell.
      if (FGrid != nullptr) FGrid->UpdateText();
      return;
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (FGrid == nullptr) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  // Left and Right leave the cell only when the editor is shown permanently; otherwise they just
  // move the caret.
  bool forward = FGrid->HasOption(goAlwaysShowEditor);
  // Counts code points, not bytes, for the caret tests below: an "é" takes two bytes in UTF-8 but
  // adds 1 here.
  int len = static_cast<int>(Utf8ToUtf32(EditText()).size());
  // Hands the key to the grid's own navigation and then zeroes it, so the base call at the end of
  // this method is skipped and the caret does not move as well.
  auto toGrid = [&] {
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  };
  switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: toGrid(); return;
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) toGrid();
      return;
    case VK_ESCAPE:
      // The cell's text comes back.
      SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
      SelectAll();
      if (!FGrid->HasOption(goAlwaysShowEditor)) FGrid->HideEditor();
      Key = 0;
      return;
    case VK_RETURN:
      // The text must be saved before HideEditor, which clears FEditorMode: after that UpdateText
      // returns without writing.
      FGrid->UpdateText();
      if (!FGrid->HasOption(goAlwaysShowEditor)) FGrid->HideEditor();
      else SelectAll();
      Key = 0;
      return;
    case VK_LEFT:
      // With no selection and the caret at the very start, Left has nowhere to go in the text and
      // moves to the cell beside it. With a selection, or further in, the key stays with the edit.
      if (forward && SelLength() == 0 && CaretPos() == 0) toGrid();
      break;
    case VK_RIGHT:
      if (forward && SelLength() == 0 && CaretPos() == len) toGrid();
      break;
    case VK_HOME: case VK_END:
      if (Shift.Contains(ssCtrl)) toGrid();
      break;
    case VK_F2:
      // F2 toggles between selecting the text and placing the caret at its end.
      if (SelLength() > 0) SetSel(len, len);
      else SelectAll();
      Key = 0;
      return;
    default: break;
  }
  if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(char32_t& Key) {
  if (FGrid != nullptr) {
    // KeyDown has already acted on Enter, Esc and Tab; the characters that follow them are
    // swallowed here so they do not end up in the text.
    if (Key == U'\r' || Key == 27 || Key == U'\t') {
      Key = 0;
      return;
    }
    // Control characters below 32, such as Backspace (8), go to the edit without asking the grid.
    if (Key >= 32 && !FGrid->CanEditAcceptKey(Key)) {
      Key = 0;
      return;
    }
  }
  TCustomMaskEdit::KeyPress(Key);
}

bool TInplaceEdit::EditCanModify() { return FGrid == nullptr || FGrid->CanEditModify(); }

void TInplaceEdit::PaintWindow(const PAINTSTRUCT& PS) {
  // No frame of its own: the cell's lines frame it. The edit's sunken edge is painted over
  // in the field colour.
  TCustomEdit::PaintWindow(PS);
  TRect r = ClientRect();
  PS.hdc->FrameRect(r, SolidBrush(ColorToRGB(Color())));
  // Two one-pixel frames, the second drawn one pixel further in, cover an edge two pixels thick.
  InflateRect(r, -1, -1);
  PS.hdc->FrameRect(r, SolidBrush(ColorToRGB(Color())));
}

// TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  // The starting options leave out goEditing, so a new grid shows no editor until SetOptions adds
  // it.
  FFixedColor = clBtnFace;
  FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  // Paint fills the whole client area itself, including what lies beyond the cells, so no
  // background is needed beneath it.
  ControlStyle().Include(csOpaque);
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The extent vectors must match the column and row counts from the start, since ColWidths and
  // RowHeights index them after checking the counts alone.
  ResizeExtents();
}

TCustomGrid::~TCustomGrid() {
  // The editor goes while the grid is still a grid, and forgotten first: the focus that
  // leaves it comes back here, and nothing may then reach an editor half destroyed.
  if (TInplaceEdit* editor = FInplaceEdit) {
    FInplaceEdit = nullptr;
    FEditorMode = false;
    // With its FGrid null, the editor's destructor and its WM_KILLFOCUS branch both skip the grid
    // while it is being torn down.
    editor->FGrid = nullptr;
    delete editor;
  }
}

void TCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Covers an editor that is destroyed by someone other than this grid: the pointer is dropped so
  // that later calls do not reach it, and ShowEditor can create another.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FInplaceEdit) {
    FInplaceEdit = nullptr;
    FEditorMode = false;
  }
}

// Brings the per-line vectors to the current counts. Lines that remain keep their sizes and tab
// stops; added ones get the default size and stop Tab.
void TCustomGrid::ResizeExtents() {
  FColWidths.resize(FColCount, FDefaultColWidth);
  FRowHeights.resize(FRowCount, FDefaultRowHeight);
  FTabStops.resize(FColCount, true);
}

// Unlike ColWidths and RowHeights, this does not throw for an index outside the grid but gives the
// default size, so the geometry code can call it freely.
int TCustomGrid::Extent(bool Horz, int Index) const {
  const std::vector<int>& v = Horz ? FColWidths : FRowHeights;
  if (Index < 0 || Index >= static_cast<int>(v.size())) return Horz ? FDefaultColWidth : FDefaultRowHeight;
  return v[Index];
}

void TCustomGrid::SetColCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value == FColCount) return;
  int old = FColCount;
  FColCount = Value;
  // At least one column must be left to scroll. Going from 5 columns with 2 fixed to 2 columns
  // leaves 1 fixed. This has to come before the clamps below, which need FFixedCols to be no
  // greater than FColCount - 1.
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  ResizeExtents();
  FCurrent.X = std::clamp(FCurrent.X, FFixedCols, FColCount - 1);
  FAnchor.X = std::clamp(FAnchor.X, FFixedCols, FColCount - 1);
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, FColCount - 1);
  // Descendants hear of the new size once the counts, extents and positions agree with each other;
  // the old count is passed so they can compare.
  SizeChanged(old, FRowCount);
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

void TCustomGrid::SetRowCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value == FRowCount) return;
  int old = FRowCount;
  FRowCount = Value;
  // The same rule as for columns: the last row stays scrollable, and the clamps below depend on
  // it.
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  ResizeExtents();
  FCurrent.Y = std::clamp(FCurrent.Y, FFixedRows, FRowCount - 1);
  FAnchor.Y = std::clamp(FAnchor.Y, FFixedRows, FRowCount - 1);
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, FRowCount - 1);
  SizeChanged(FColCount, old);
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int Value) {
  if (Value < 0) IndexOutOfRange();
  // The value must stay below the column count so that the current cell has a column to stand in.
  if (Value >= FColCount) throw EInvalidGridOperation("Fixed column count must be less than column count");
  FFixedCols = Value;
  FCurrent.X = std::max(FCurrent.X, Value);
  FAnchor.X = std::max(FAnchor.X, Value);
  // Changing the number of fixed columns also scrolls back to the first column after them.
  FTopLeft.X = Value;
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) IndexOutOfRange();
  if (Value >= FRowCount) throw EInvalidGridOperation("Fixed row count must be less than row count");
  FFixedRows = Value;
  FCurrent.Y = std::max(FCurrent.Y, Value);
  FAnchor.Y = std::max(FAnchor.Y, Value);
  FTopLeft.Y = Value;
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = std::max(0, Value);
  // Overwrites the widths set one by one with SetColWidths as well.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::max(0, Value);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  RowHeightsChanged();
}

void TCustomGrid::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  // An equal ratio would change nothing, and a zero divisor cannot be used. Otherwise the defaults
  // and the stored sizes are scaled alike: a width of 64 at 144/96 becomes 96.
  if (M == D || D == 0) return;
  FDefaultColWidth = MulDiv(FDefaultColWidth, M, D);
  FDefaultRowHeight = MulDiv(FDefaultRowHeight, M, D);
  for (int& w : FColWidths) w = MulDiv(w, M, D);
  for (int& h : FRowHeights) h = MulDiv(h, M, D);
  ColWidthsChanged();
  RowHeightsChanged();
}

int TCustomGrid::ColWidths(int Index) const {
  if (Index < 0 || Index >= FColCount) IndexOutOfRange();
  return FColWidths[Index];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= FColCount) IndexOutOfRange();
  Value = std::max(0, Value);
  if (FColWidths[Index] == Value) return;
  FColWidths[Index] = Value;
  ColWidthsChanged();
}

int TCustomGrid::RowHeights(int Index) const {
  if (Index < 0 || Index >= FRowCount) IndexOutOfRange();
  return FRowHeights[Index];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= FRowCount) IndexOutOfRange();
  Value = std::max(0, Value);
  if (FRowHeights[Index] == Value) return;
  FRowHeights[Index] = Value;
  RowHeightsChanged();
}

bool TCustomGrid::TabStops(int Index) const {
  if (Index < 0 || Index >= FColCount) IndexOutOfRange();
  return FTabStops[Index];
}

void TCustomGrid::SetTabStops(int Index, bool Value) {
  if (Index < 0 || Index >= FColCount) IndexOutOfRange();
  FTabStops[Index] = Value;
}

void TCustomGrid::SetGridLineWidth(int Value) {
  FGridLineWidth = std::max(0, Value);
  Invalidate();
  UpdateEdit();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetOptions(const TGridOptions& Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  // Row selection and in-place editing exclude each other, so the editor goes when rows are
  // selected whole or editing is turned off.
  if (HasOption(goRowSelect) || !HasOption(goEditing)) HideEditor();
  else if (HasOption(goAlwaysShowEditor)) ShowEditor();
  // In row select mode the anchor sits in the last column, as MoveColRow also keeps it.
  if (HasOption(goRowSelect)) FAnchor.X = FColCount - 1;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  // The scroll bars are window styles chosen in CreateParams, so an existing window has to be made
  // again to gain or lose them.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollRange does nothing without a window handle, so ranges set up earlier reach the
  // bars only now.
  UpdateScrollRange();
}

// Scroll positions count from the first line that is not fixed. Windows lets the thumb go as far
// as nMax - nPage + 1: with 10 columns, 1 fixed and 3 visible, nMax is 8, the page 3 and the last
// position 6, which is column 7.
void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated() || FVirtualView) return;
  auto bar = [&](int Bar, int Count, int Fixed, int First, int Visible) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, Count - Fixed - 1);
    si.nPage = static_cast<UINT>(std::max(1, Visible));
    si.nPos = First - Fixed;
    SetScrollInfo(Handle(), Bar, si, true);
  };
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    bar(SB_VERT, FRowCount, FFixedRows, FTopLeft.Y, VisibleRowCount());
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    bar(SB_HORZ, FColCount, FFixedCols, FTopLeft.X, VisibleColCount());
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  FDefaultDrawing = Value;
  Invalidate();
}

void TCustomGrid::SetCol(int Value) {
  if (Value < 0 || Value >= FColCount) IndexOutOfRange();
  // A fixed column cannot be current, so such a value is ignored, while one outside the grid
  // throws.
  if (Value < FFixedCols || Value == FCurrent.X) return;
  FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int Value) {
  if (Value < 0 || Value >= FRowCount) IndexOutOfRange();
  if (Value < FFixedRows || Value == FCurrent.Y) return;
  FocusCell(FCurrent.X, Value, true);
}

void TCustomGrid::SetTopRow(int Value) { MoveTopLeft(FTopLeft.X, Value); }
void TCustomGrid::SetLeftCol(int Value) { MoveTopLeft(Value, FTopLeft.Y); }

// Gives at least 1, because CalcAxis starts LastFullVisibleCell at the first scrolled cell even if
// that cell does not fit.
int TCustomGrid::VisibleColCount() {
  TGridDrawInfo di;
  CalcDrawInfo(di);
  return di.Horz.LastFullVisibleCell - FTopLeft.X + 1;
}

int TCustomGrid::VisibleRowCount() {
  TGridDrawInfo di;
  CalcDrawInfo(di);
  return di.Vert.LastFullVisibleCell - FTopLeft.Y + 1;
}

// The selection is the box between the current cell and the anchor, whichever way it was extended.
// Row select widens it to the scrollable columns, so the anchor's column has no effect there.
TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y), std::max(FCurrent.X, FAnchor.X),
              std::max(FCurrent.Y, FAnchor.Y)};
  if (HasOption(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  auto valid = [&](int C, int R) { return C >= FFixedCols && C < FColCount && R >= FFixedRows && R < FRowCount; };
  // Both corners are tested before anything changes, so a bad rectangle leaves the selection as it
  // was. SelectCell is not asked here.
  if (!valid(Value.Left, Value.Top) || !valid(Value.Right, Value.Bottom)) IndexOutOfRange();
  FAnchor = {Value.Right, Value.Bottom};
  // The current cell becomes the top left corner and the anchor the bottom right one. Without
  // goRangeSelect the anchor falls back on the current cell, leaving one cell selected.
  FCurrent = {Value.Left, Value.Top};
  if (!HasOption(goRangeSelect)) FAnchor = FCurrent;
  ClampInView(FCurrent);
  UpdateEdit();
  Invalidate();
}

// Geometry

void TCustomGrid::CalcAxis(TGridAxisDrawInfo& Axis, bool Horz) {
  // One line width holds for the whole axis if either the fixed or the scrolling cells have lines,
  // so both keep the same spacing even where Paint draws no line.
  bool lines = Horz ? HasOption(goFixedVertLine) || HasOption(goVertLine)
                    : HasOption(goFixedHorzLine) || HasOption(goHorzLine);
  Axis.EffectiveLineWidth = lines ? FGridLineWidth : 0;
  Axis.FixedCellCount = Horz ? FFixedCols : FFixedRows;
  Axis.FirstGridCell = Horz ? FTopLeft.X : FTopLeft.Y;
  Axis.GridCellCount = Horz ? FColCount : FRowCount;
  Axis.GridExtent = Horz ? ClientWidth() : ClientHeight();
  Axis.GetExtent = [this, Horz](int Index) { return Extent(Horz, Index); };
  int lw = Axis.EffectiveLineWidth;
  Axis.FixedBoundary = 0;
  for (int i = 0; i < Axis.FixedCellCount; ++i) Axis.FixedBoundary += Extent(Horz, i) + lw;
  Axis.GridBoundary = Axis.FixedBoundary;
  Axis.FullVisBoundary = Axis.FixedBoundary;
  // Stays on the first scrolled cell if not even that one fits, which keeps the visible counts
  // from dropping to 0.
  Axis.LastFullVisibleCell = Axis.FirstGridCell;
  for (int i = Axis.FirstGridCell; i < Axis.GridCellCount; ++i) {
    Axis.GridBoundary += Extent(Horz, i) + lw;
    // A cell counts as shown whole when only its line is cut off.
    if (Axis.GridBoundary > Axis.GridExtent + lw) {
      Axis.GridBoundary = Axis.GridExtent;
      break;
    }
    Axis.LastFullVisibleCell = i;
    Axis.FullVisBoundary = Axis.GridBoundary;
  }
  // The loop above lets a cell through when just its line is cut off, so the boundary may lie past
  // the client edge and is brought back to it.
  Axis.GridBoundary = std::min(Axis.GridBoundary, Axis.GridExtent);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo) {
  CalcAxis(DrawInfo.Horz, true);
  CalcAxis(DrawInfo.Vert, false);
}

namespace {

// The pixel where a cell starts along an axis, or -1 when it is scrolled out of sight.
int CellStart(const TGridAxisDrawInfo& A, int Index) {
  int lw = A.EffectiveLineWidth;
  if (Index < A.FixedCellCount) {
    int pos = 0;
    for (int i = 0; i < Index; ++i) pos += A.GetExtent(i) + lw;
    return pos;
  }
  // Cells between the fixed ones and FirstGridCell are scrolled away beneath the fixed area.
  if (Index < A.FirstGridCell) return -1;
  int pos = A.FixedBoundary;
  for (int i = A.FirstGridCell; i < Index; ++i) {
    pos += A.GetExtent(i) + lw;
    // Stops as soon as the running position leaves the shown area, so a cell far off is not summed
    // up to the end.
    if (pos >= A.GridBoundary) return -1;
  }
  return pos < A.GridBoundary ? pos : -1;
}

// The cell at a pixel along an axis (lines belong to the cell before them), or -1.
int CellAt(const TGridAxisDrawInfo& A, int N) {
  int lw = A.EffectiveLineWidth;
  if (N < 0) return -1;
  // Fixed cells are laid out from pixel 0 and do not scroll. With a width of 64 and a line of 1,
  // pixels 0 to 64 belong to column 0, the line at 64 included.
  if (N < A.FixedBoundary) {
    int pos = 0;
    for (int i = 0; i < A.FixedCellCount; ++i) {
      pos += A.GetExtent(i) + lw;
      if (N < pos) return i;
    }
    return -1;
  }
  if (N >= A.GridBoundary) return -1;
  int pos = A.FixedBoundary;
  for (int i = A.FirstGridCell; i < A.GridCellCount; ++i) {
    pos += A.GetExtent(i) + lw;
    if (N < pos) return i;
  }
  return -1;
}

// The shown span of the cells Lo..Hi along an axis: false when none of them shows.
bool AxisSpan(const TGridAxisDrawInfo& A, int Lo, int Hi, int& From, int& To) {
  int first = -1, last = -1;
  for (int i = Lo; i <= Hi; ++i)
    if (CellStart(A, i) >= 0) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return false;
  From = CellStart(A, first);
  // The span ends before the last cell's line and is cut at the client edge, so a partly shown
  // cell gives a shorter rectangle.
  To = std::min(CellStart(A, last) + A.GetExtent(last), A.GridExtent);
  return true;
}

}  // namespace

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) {
  TGridDrawInfo di;
  CalcDrawInfo(di);
  TRect r;
  // The corners may come in either order. Both axes must show something, otherwise the result is
  // an empty rectangle, which callers test with IsRectEmpty.
  if (!AxisSpan(di.Horz, std::min(ALeft, ARight), std::max(ALeft, ARight), r.Left, r.Right) ||
      !AxisSpan(di.Vert, std::min(ATop, ABottom), std::max(ATop, ABottom), r.Top, r.Bottom))
    return TRect();
  return MirrorRect(r);
}

// Converts between left-to-right layout and the screen of a right-to-left grid. Applying it twice
// gives the original back, and Paint relies on that. In a width of 320, a span of 65 to 129
// becomes 191 to 255.
TRect TCustomGrid::MirrorRect(const TRect& R) const {
  if (!UseRightToLeftAlignment()) return R;
  const int w = ClientWidth();
  return Rect(w - R.Right, R.Top, w - R.Left, R.Bottom);
}

// Mirrors a single pixel rather than an edge, hence the extra 1: in a width of 320, pixel 0
// becomes 319.
int TCustomGrid::MirrorX(int X) const { return UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X; }

TRect TCustomGrid::CellRect(int ACol, int ARow) { return BoxRect(ACol, ARow, ACol, ARow); }

TGridCoord TCustomGrid::MouseCoord(int X, int Y) {
  TGridDrawInfo di;
  CalcDrawInfo(di);
  TGridCoord c{CellAt(di.Horz, MirrorX(X)), CellAt(di.Vert, Y)};
  // A miss on one axis makes the whole coordinate {-1, -1}, so callers can test either part.
  if (c.X < 0 || c.Y < 0) return {-1, -1};
  return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

// Finds the furthest first cell that still fills the view, by adding sizes back from the last one.
// With 255 pixels after the fixed part and 10 columns of 64 plus a line, columns 9, 8 and 7 take
// 195; column 6 would make 260, over the 256 allowed, so the answer is 7.
int TCustomGrid::MaxTopLeft(bool Horz) {
  TGridDrawInfo di;
  CalcDrawInfo(di);
  TGridAxisDrawInfo& a = Horz ? di.Horz : di.Vert;
  int avail = a.GridExtent - a.FixedBoundary;
  int fixed = a.FixedCellCount;
  int i = a.GridCellCount - 1, used = 0;
  while (i >= fixed) {
    used += Extent(Horz, i) + a.EffectiveLineWidth;
    if (used > avail + a.EffectiveLineWidth) break;
    --i;
  }
  // If the last cell alone is too large for the view, i + 1 would lie past the end; the clamp then
  // gives the last cell itself.
  return std::clamp(i + 1, fixed, std::max(fixed, a.GridCellCount - 1));
}

// The clamps here let callers pass targets beyond either end, as the paging keys and
// ModifyScrollBar do. FTopLeft is stored before the scroll bars and the editor are refreshed,
// since both read it.
void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  ALeft = std::clamp(ALeft, FFixedCols, std::max(FFixedCols, MaxTopLeft(true)));
  ATop = std::clamp(ATop, FFixedRows, std::max(FFixedRows, MaxTopLeft(false)));
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = {ALeft, ATop};
  Invalidate();
  UpdateScrollRange();
  TopLeftChanged();
}

// Scrolls just far enough to show Coord whole, and not at all if it already is. A cell before the
// view becomes the first one; a cell after it is brought to the far edge.
void TCustomGrid::ClampInView(TGridCoord Coord) {
  if (!HandleAllocated() && ClientWidth() <= 0) return;
  TGridDrawInfo di;
  CalcDrawInfo(di);
  auto axis = [&](const TGridAxisDrawInfo& a, bool Horz, int Index, int First) {
    if (Index < a.FixedCellCount) return First;
    if (Index < First) return Index;
    if (Index <= a.LastFullVisibleCell) return First;
    // The first cell that shows Index whole at the far edge.
    int avail = a.GridExtent - a.FixedBoundary, used = 0, i = Index;
    while (i >= a.FixedCellCount) {
      used += Extent(Horz, i) + a.EffectiveLineWidth;
      if (used > avail + a.EffectiveLineWidth) break;
      --i;
    }
    return std::min(Index, i + 1);
  };
  // With whole rows selected the column does not matter, so moving between rows leaves the
  // horizontal scroll alone.
  int left = HasOption(goRowSelect) ? FTopLeft.X : axis(di.Horz, true, Coord.X, FTopLeft.X);
  MoveTopLeft(left, axis(di.Vert, false, Coord.Y, FTopLeft.Y));
}

// Moves the current cell, with MoveAnchor false to extend the selection from the anchor instead. A
// refusal from SelectCell leaves cell, anchor and scroll position unchanged.
void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) IndexOutOfRange();
  if (!SelectCell(ACol, ARow)) return;
  bool moved = ACol != FCurrent.X || ARow != FCurrent.Y;
  // Must run before FCurrent changes, because UpdateText writes to the current cell: the text
  // would otherwise land in the new one.
  if (moved && FEditorMode) UpdateText();
  FCurrent = {ACol, ARow};
  if (MoveAnchor || !HasOption(goRangeSelect)) FAnchor = FCurrent;
  if (HasOption(goRowSelect)) FAnchor.X = FColCount - 1;
  if (Show) ClampInView(FCurrent);
  // Comes after the scroll, so the editor is placed by the final position of the cell.
  if (moved) UpdateEdit();
  Invalidate();
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) { MoveColRow(ACol, ARow, MoveAnchor, true); }

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount) IndexOutOfRange();
  // The editor stands over the current cell by its old index, which is about to change.
  HideEditor();
  auto move = [&](auto& v) {
    auto value = v[FromIndex];
    v.erase(v.begin() + FromIndex);
    v.insert(v.begin() + ToIndex, value);
  };
  move(FColWidths);
  std::vector<bool> stops(FTabStops.begin(), FTabStops.end());
  move(stops);
  FTabStops = stops;
  // Descendants are told while FCurrent still holds the old index. After a move from 1 to 3, the
  // code below turns a current column of 1 into 3, 2 into 1 and 3 into 2.
  ColumnMoved(FromIndex, ToIndex);
  // The current column goes with its cells.
  auto follow = [&](int& C) {
    if (C == FromIndex) C = ToIndex;
    else if (FromIndex < C && C <= ToIndex) --C;
    else if (ToIndex <= C && C < FromIndex) ++C;
  };
  follow(FCurrent.X);
  // In row select mode the anchor marks the last column rather than a particular one, so it stays
  // put.
  if (!HasOption(goRowSelect)) follow(FAnchor.X);
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount) IndexOutOfRange();
  HideEditor();
  int h = FRowHeights[FromIndex];
  // ToIndex is the row's final place, counted after its removal. Heights 10, 20, 30, 40 with a
  // move from 1 to 3 become 10, 30, 40 and then 10, 30, 40, 20.
  FRowHeights.erase(FRowHeights.begin() + FromIndex);
  FRowHeights.insert(FRowHeights.begin() + ToIndex, h);
  RowMoved(FromIndex, ToIndex);
  auto follow = [&](int& R) {
    if (R == FromIndex) R = ToIndex;
    else if (FromIndex < R && R <= ToIndex) --R;
    else if (ToIndex <= R && R < FromIndex) ++R;
  };
  follow(FCurrent.Y);
  follow(FAnchor.Y);
  RowHeightsChanged();
  Invalidate();
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(ACol, ARow);
  if (IsRectEmpty(r)) return;
  // CellRect leaves out the lines, so the area is widened to repaint those around the cell too.
  InflateRect(r, FGridLineWidth, FGridLineWidth);
  InvalidateRect(Handle(), &r, false);
}

void TCustomGrid::InvalidateCol(int ACol) {
  if (!HandleAllocated()) return;
  TRect r = BoxRect(ACol, 0, ACol, FRowCount - 1);
  if (IsRectEmpty(r)) return;
  InflateRect(r, FGridLineWidth, FGridLineWidth);
  InvalidateRect(Handle(), &r, false);
}

void TCustomGrid::InvalidateRow(int ARow) {
  if (!HandleAllocated()) return;
  TRect r = BoxRect(0, ARow, FColCount - 1, ARow);
  if (IsRectEmpty(r)) return;
  InflateRect(r, FGridLineWidth, FGridLineWidth);
  InvalidateRect(Handle(), &r, false);
}

// Editing

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value) ShowEditor();
  else {
    // Text is saved before hiding, since UpdateText does nothing once FEditorMode is cleared. A
    // permanently shown editor stays up and just gives its text over.
    UpdateText();
    if (!HasOption(goAlwaysShowEditor)) HideEditor();
  }
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // Set before the calls below, because InvalidateEditor places the editor only in editor mode.
  FEditorMode = true;
  // The editor is created on first use and kept for later cells; HideEditor only hides it.
  if (FInplaceEdit == nullptr) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->Font()->Assign(Font());
    FInplaceEdit->SetParent(this);
  }
  FInplaceEdit->UpdateContents();
  InvalidateEditor();
  FInplaceEdit->SelectAll();
  // The editor takes the focus only from the grid, never from another control.
  if (Focused() || FInplaceEdit->Focused()) FInplaceEdit->SetFocus();
}

void TCustomGrid::ShowEditorChar(char32_t Ch) {
  ShowEditor();
  // CanEditShow may have refused, or the cell may be out of sight. The character is dropped then,
  // as there is no editor to receive it.
  if (FInplaceEdit == nullptr || !FInplaceEdit->Visible()) return;
  // The typed character replaces the cell's text.
  FInplaceEdit->SelectAll();
  FInplaceEdit->Perform(WM_CHAR, static_cast<WPARAM>(Ch));
}

void TCustomGrid::HideEditor() {
  // The mode is cleared before the editor hides. Hiding can pass the focus to the grid, whose
  // WM_SETFOCUS branch looks at this flag.
  FEditorMode = false;
  if (FInplaceEdit != nullptr) FInplaceEdit->Hide();
}

void TCustomGrid::InvalidateEditor() {
  if (FInplaceEdit == nullptr || !FEditorMode) return;
  TRect r = CellRect(FCurrent.X, FCurrent.Y);
  // A cell scrolled out of view hides the editor but leaves FEditorMode set, so the editor comes
  // back through Move once the cell shows again.
  if (IsRectEmpty(r)) {
    FInplaceEdit->Hide();
    return;
  }
  FInplaceEdit->Move(r);
}

void TCustomGrid::UpdateText() {
  if (FInplaceEdit == nullptr || !FEditorMode || !FInplaceEdit->Modified()) return;
  // Cleared before the text is passed on, so a second call made while SetEditText runs, for
  // instance through a change of focus, finds nothing to write.
  FInplaceEdit->SetModified(false);
  SetEditText(FCurrent.X, FCurrent.Y, FInplaceEdit->Text());
}

// Called after the current cell or the layout has changed. A permanent editor is reloaded for the
// new cell, or shown if it was not yet up; an ordinary one closes, as its edit belonged to the
// cell just left.
void TCustomGrid::UpdateEdit() {
  if (HasOption(goAlwaysShowEditor) && HasOption(goEditing) && !HasOption(goRowSelect)) {
    if (FEditorMode && FInplaceEdit != nullptr) {
      FInplaceEdit->UpdateContents();
      FInplaceEdit->SelectAll();
      InvalidateEditor();
    } else {
      ShowEditor();
    }
  } else if (FEditorMode) {
    HideEditor();
  }
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }
bool TCustomGrid::CanEditAcceptKey(char32_t Key) { return Key >= 32; }
bool TCustomGrid::CanEditModify() { return HasOption(goEditing); }

// An editor needs a window to live in and a current cell outside the fixed area, and is refused
// while rows are selected whole.
bool TCustomGrid::CanEditShow() {
  return HasOption(goEditing) && !HasOption(goRowSelect) && HandleAllocated() && FCurrent.X >= FFixedCols &&
         FCurrent.Y >= FFixedRows;
}

String TCustomGrid::GetEditMask(int, int) { return ""; }
String TCustomGrid::GetEditText(int, int) { return ""; }
int TCustomGrid::GetEditLimit() { return 0; }
void TCustomGrid::SetEditText(int, int, const String&) {}
void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::ColWidthsChanged() {
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  InvalidateEditor();
  Invalidate();
}

// The default accepts any move; a descendant returning false stops MoveColRow before it changes
// anything.
bool TCustomGrid::SelectCell(int, int) { return true; }
void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::TopLeftChanged() {
  // The editor is a child window and does not move with the painted cells, so it has to be placed
  // again after a scroll.
  InvalidateEditor();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Moves the current cell one step on each axis asked for, stopping at the edges. With
// goRangeSelect the anchor stays behind, so the selection grows; without it the single selected
// cell moves along.
void TCustomGrid::TimedScroll(TGridScrollDirections Direction) {
  TGridCoord c = FCurrent;
  if (Direction.Contains(sdLeft) && c.X > FFixedCols) --c.X;
  if (Direction.Contains(sdRight) && c.X < FColCount - 1) ++c.X;
  if (Direction.Contains(sdUp) && c.Y > FFixedRows) --c.Y;
  if (Direction.Contains(sdDown) && c.Y < FRowCount - 1) ++c.Y;
  if (c == FCurrent) return;
  MoveColRow(c.X, c.Y, !HasOption(goRangeSelect), true);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  // The wheel moves the current row by one rather than just the view. Returning true even at the
  // last row marks the message as handled.
  if (FCurrent.Y < FRowCount - 1) SetRow(FCurrent.Y + 1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
  return true;
}

void TCustomGrid::ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos) {
  bool horz = ScrollBar == SB_HORZ;
  int first = horz ? FTopLeft.X : FTopLeft.Y;
  int fixed = horz ? FFixedCols : FFixedRows;
  int page = std::max(1, horz ? VisibleColCount() : VisibleRowCount());
  int target = first;
  switch (ScrollCode) {
    case SB_LINEUP: target = first - 1; break;
    case SB_LINEDOWN: target = first + 1; break;
    case SB_PAGEUP: target = first - page; break;
    case SB_PAGEDOWN: target = first + page; break;
    case SB_THUMBTRACK:
      if (!HasOption(goThumbTracking)) return;
      // The bar counts from the first scrollable line, as UpdateScrollRange set it: with 1 fixed
      // row, position 4 means row 5.
      target = fixed + Pos;
      break;
    case SB_THUMBPOSITION: target = fixed + Pos; break;
    case SB_TOP: target = fixed; break;
    // Deliberately past the real limit in a long grid; MoveTopLeft brings it back to the last full
    // view.
    case SB_BOTTOM: target = horz ? FColCount - 1 : FRowCount - 1; break;
    default: return;
  }
  if (horz) MoveTopLeft(target, FTopLeft.Y);
  else MoveTopLeft(FTopLeft.X, target);
}

// Keyboard

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The base class sees the key first and may zero it, which ends the handling here.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  TGridCoord c = FCurrent;
  bool rowSelect = HasOption(goRowSelect);
  bool ctrl = Shift.Contains(ssCtrl);
  int page = std::max(1, VisibleRowCount());
  bool tab = false;
  switch (Key) {
    case VK_UP: --c.Y; break;
    case VK_DOWN: ++c.Y; break;
    case VK_LEFT:
      if (rowSelect) {
        // The current column has no meaning with whole rows selected, so Left and Right scroll the
        // view instead.
        MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y);
        Key = 0;
        return;
      }
      --c.X;
      break;
    case VK_RIGHT:
      if (rowSelect) {
        MoveTopLeft(FTopLeft.X + 1, FTopLeft.Y);
        Key = 0;
        return;
      }
      ++c.X;
      break;
    case VK_NEXT:
      c.Y += page;
      // View and current cell both move by a page, so the cell keeps its place on the screen. With
      // 5 rows visible, top 1 and current 3 become 6 and 8, unless the end of the grid stops them.
      MoveTopLeft(FTopLeft.X, FTopLeft.Y + page);
      break;
    case VK_PRIOR:
      c.Y -= page;
      MoveTopLeft(FTopLeft.X, FTopLeft.Y - page);
      break;
    case VK_HOME:
      if (ctrl || rowSelect) c.Y = FFixedRows;
      else c.X = FFixedCols;
      break;
    case VK_END:
      if (ctrl || rowSelect) c.Y = FRowCount - 1;
      else c.X = FColCount - 1;
      break;
    case VK_TAB: {
      if (!HasOption(goTabs) || Shift.Contains(ssAlt)) return;
      tab = true;
      // The next (previous with Shift) column that stops Tab, on to the next row.
      int step = Shift.Contains(ssShift) ? -1 : 1;
      TGridCoord n = c;
      // The bound keeps the search finite when no column stops Tab.
      for (int guard = 0; guard < FColCount * 2; ++guard) {
        n.X += step;
        // Past the last column the search goes on in the next row. With 3 columns and 1 fixed, Tab
        // from column 2 of row 1 reaches column 1 of row 2.
        if (n.X >= FColCount) {
          n.X = FFixedCols;
          ++n.Y;
        } else if (n.X < FFixedCols) {
          n.X = FColCount - 1;
          --n.Y;
        }
        // Running off the first or last row cancels the search, so the current cell stays as it
        // was.
        if (n.Y < FFixedRows || n.Y >= FRowCount) {
          n = c;
          break;
        }
        if (FTabStops[n.X]) break;
      }
      c = n;
      break;
    }
    case VK_F2:
      if (HasOption(goEditing)) SetEditorMode(true);
      Key = 0;
      return;
    default: return;
  }
  Key = 0;
  // The cases above may have stepped outside the grid or into the fixed area; this brings the
  // target back before MoveColRow, which throws on a bad index.
  c.X = std::clamp(c.X, FFixedCols, FColCount - 1);
  c.Y = std::clamp(c.Y, FFixedRows, FRowCount - 1);
  if (c == FCurrent && !Shift.Contains(ssShift)) return;
  // Shift with Tab means going back, not extending, so Tab moves the anchor along with the cell.
  bool extend = Shift.Contains(ssShift) && !tab && HasOption(goRangeSelect);
  FocusCell(c.X, c.Y, !extend);
}

void TCustomGrid::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0 || !HasOption(goEditing) || HasOption(goRowSelect)) return;
  if (Key == U'\r') {
    // Enter switches between the two states: it saves and ends a running edit, or opens the editor
    // on the current cell.
    if (FEditorMode) SetEditorMode(false);
    else ShowEditor();
    Key = 0;
  } else if (Key >= 32 && CanEditAcceptKey(Key)) {
    // Typing on a cell starts an edit whose text begins with that character.
    ShowEditorChar(Key);
    Key = 0;
  }
}

// Mouse

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
  // X must already be mirrored by the caller, since the layout runs left to right. Index is -1 and
  // SizingPos and SizingOfs are left unset when State stays gsNormal, so callers read them only
  // after testing State.
  State = gsNormal;
  Index = -1;
  CalcDrawInfo(FixedInfo);
  // A column's right line within the fixed rows, a row's bottom line within the fixed
  // columns.
  auto find = [&](const TGridAxisDrawInfo& A, int N) {
    for (int i = 0; i < A.GridCellCount; ++i) {
      int start = CellStart(A, i);
      if (start < 0) continue;
      int line = start + A.GetExtent(i);
      // A cell whose closing line lies beyond the client edge cannot be grabbed, nor can those
      // after it.
      if (line > A.GridExtent) break;
      // For a line at 129 one pixel thick, pixels 126 to 133 count as a hit. Where the zones of
      // narrow cells overlap, the lower index wins.
      if (N >= line - kSizingZone && N <= line + A.EffectiveLineWidth + kSizingZone) {
        Index = i;
        SizingPos = line;
        // The distance from the mouse to the line is kept so that the line does not jump to the
        // pointer when the drag starts.
        SizingOfs = line - N;
        return true;
      }
    }
    return false;
  };
  if (HasOption(goColSizing) && Y < FixedInfo.Vert.FixedBoundary && X < FixedInfo.Horz.GridBoundary + kSizingZone) {
    if (find(FixedInfo.Horz, X)) State = gsColSizing;
  } else if (HasOption(goRowSizing) && X < FixedInfo.Horz.FixedBoundary &&
             Y < FixedInfo.Vert.GridBoundary + kSizingZone) {
    if (find(FixedInfo.Vert, Y)) State = gsRowSizing;
  }
}

bool TCustomGrid::Sizing(int X, int Y) {
  TGridDrawInfo di;
  TGridState state = FGridState;
  int index, pos, ofs;
  // During a drag the stored state answers; the position is looked up only when nothing is under
  // way.
  if (state == gsNormal) CalcSizingState(MirrorX(X), Y, state, index, pos, ofs, di);
  return state == gsColSizing || state == gsRowSizing;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // If the editor has the focus it already lies within the grid, so it is not taken away here.
  if (CanFocus() && !Focused() && !(FInplaceEdit != nullptr && FInplaceEdit->Focused())) SetFocus();
  TGridDrawInfo di;
  TGridState state;
  int index, pos, ofs;
  CalcSizingState(MirrorX(X), Y, state, index, pos, ofs, di);
  // Sizing is tested before moving, because the zone around a line lies on the same fixed cells
  // that start a move.
  if (state != gsNormal) {
    FGridState = state;
    FSizingIndex = index;
    FSizingPos = pos;
    FSizingOfs = ofs;
    return;
  }
  TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0) return;
  if (cell.Y < FFixedRows && cell.X >= FFixedCols && HasOption(goColMoving)) {
    FGridState = gsColMoving;
    // Start and landing place begin equal; MouseUp moves nothing if they still are, so a plain
    // click on a header has no effect on the order.
    FMoveIndex = FMovePos = cell.X;
    FMoveMarkColor = Canvas()->Pen()->Color();
    return;
  }
  if (cell.X < FFixedCols && cell.Y >= FFixedRows && HasOption(goRowMoving)) {
    FGridState = gsRowMoving;
    FMoveIndex = FMovePos = cell.Y;
    FMoveMarkColor = Canvas()->Pen()->Color();
    return;
  }
  if (cell.X < FFixedCols || cell.Y < FFixedRows) return;
  if (Shift.Contains(ssDouble)) {
    DblClick();
    if (HasOption(goEditing)) ShowEditor();
    return;
  }
  // Must be worked out before MoveColRow makes the clicked cell current. MouseUp opens the editor
  // only for a cell that was already current when pressed.
  FClickOnCurrent = cell == FCurrent && HasOption(goEditing);
  bool extend = Shift.Contains(ssShift) && HasOption(goRangeSelect);
  if (FEditorMode && cell != FCurrent) HideEditor();
  MoveColRow(cell.X, cell.Y, !extend, true);
  FGridState = gsSelecting;
  // The timer, at 60 milliseconds, keeps the selection going while the mouse is held still outside
  // the cells, when no mouse moves arrive.
  if (HandleAllocated()) FScrollTimer = SetTimer(Handle(), kScrollTimer, 60);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  switch (FGridState) {
    case gsSelecting: {
      TGridCoord cell = MouseCoord(X, Y);
      // Cells in the fixed area and the -1 of a miss are ignored here; the timer takes care of
      // scrolling towards them.
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell != FCurrent)
        MoveColRow(cell.X, cell.Y, !HasOption(goRangeSelect), true);
      break;
    }
    case gsColSizing: {
      // The line's position less the width gives the column's left edge, which stays put in the
      // drag. Column at 65, width 64, line at 129, pressed at 127: the offset is 2. Moving to 147
      // gives 147 + 2 - 65 = 84, and the line goes to 149.
      int start = FSizingPos - ColWidths(FSizingIndex);
      SetColWidths(FSizingIndex, std::max(0, MirrorX(X) + FSizingOfs - start));
      FSizingPos = start + ColWidths(FSizingIndex);
      break;
    }
    case gsRowSizing: {
      int start = FSizingPos - RowHeights(FSizingIndex);
      SetRowHeights(FSizingIndex, std::max(0, Y + FSizingOfs - start));
      FSizingPos = start + RowHeights(FSizingIndex);
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      TGridCoord cell = MouseCoord(X, Y);
      bool cols = FGridState == gsColMoving;
      int i = cols ? cell.X : cell.Y;
      // The landing line follows the mouse.
      if (i >= (cols ? FFixedCols : FFixedRows) && i != FMovePos) {
        FMovePos = i;
        Invalidate();
      }
      break;
    }
    default: break;
  }
}

void TCustomGrid::StopTracking() {
  if (FScrollTimer != 0 && HandleAllocated()) KillTimer(Handle(), kScrollTimer);
  FScrollTimer = 0;
  // A landing line shown for a move goes with it.
  if (FGridState == gsColMoving || FGridState == gsRowMoving) Invalidate();
  FGridState = gsNormal;
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The state is copied because StopTracking resets it. Tracking ends before the move is made, so
  // handlers called from it find the grid at rest.
  TGridState state = FGridState;
  StopTracking();
  switch (state) {
    case gsSelecting:
      if (FClickOnCurrent && MouseCoord(X, Y) == FCurrent) ShowEditor();
      break;
    case gsColMoving:
      if (FMovePos != FMoveIndex) MoveColumn(FMoveIndex, FMovePos);
      break;
    case gsRowMoving:
      if (FMovePos != FMoveIndex) MoveRow(FMoveIndex, FMovePos);
      break;
    default: break;
  }
  FClickOnCurrent = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  if (!HasOption(goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  UpdateScrollRange();
  InvalidateEditor();
}

void TCustomGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      // With whole rows selected there is neither tabbing between cells nor editing, so only the
      // arrows are claimed from the form.
      if (!HasOption(goRowSelect)) {
        if (HasOption(goTabs)) Message.Result |= DLGC_WANTTAB;
        if (HasOption(goEditing)) Message.Result |= DLGC_WANTCHARS;
      }
      return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(Message);
      // With the editor always shown, the focus goes on to it.
      if (HasOption(goAlwaysShowEditor) && !FEditorMode) ShowEditor();
      else if (FEditorMode && FInplaceEdit != nullptr && FInplaceEdit->Visible()) FInplaceEdit->SetFocus();
      InvalidateCell(FCurrent.X, FCurrent.Y);
      Invalidate();
      return;
    case WM_KILLFOCUS: Invalidate(); break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The low word carries the scroll action and the high word the thumb position.
      ModifyScrollBar(Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, static_cast<int>(LOWORD(Message.WParam)),
                      static_cast<std::int16_t>(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_TIMER:
      if (Message.WParam == kScrollTimer && FGridState == gsSelecting) {
        // The mouse held beyond the cells scrolls towards it.
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        // The layout below runs left to right, so the pointer is mirrored to match it before the
        // comparisons.
        p.X = MirrorX(p.X);
        TGridDrawInfo di;
        CalcDrawInfo(di);
        TGridScrollDirections dir;
        if (p.X < di.Horz.FixedBoundary) dir.Include(sdLeft);
        else if (p.X >= di.Horz.FullVisBoundary) dir.Include(sdRight);
        if (p.Y < di.Vert.FixedBoundary) dir.Include(sdUp);
        else if (p.Y >= di.Vert.FullVisBoundary) dir.Include(sdDown);
        if (!dir.Empty()) TimedScroll(dir);
        return;
      }
      break;
    case WM_SETCURSOR: {
      TPoint p;
      GetCursorPos(p);
      p = ScreenToClient(p);
      TGridDrawInfo di;
      TGridState state = FGridState;
      int index, pos, ofs;
      if (state == gsNormal) CalcSizingState(MirrorX(p.X), p.Y, state, index, pos, ofs, di);
      if (state == gsColSizing || state == gsRowSizing) {
        ::SetCursor(LoadCursor(state == gsColSizing ? IDC_SIZEWE : IDC_SIZENS));
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_CANCELMODE: StopTracking(); break;
    case CM_FONTCHANGED:
      // The editor was given its own copy of the font settings when it was created, so a later
      // change has to be passed on.
      if (FInplaceEdit != nullptr) FInplaceEdit->Font()->Assign(Font());
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// Paints four areas in turn: the corner, the fixed rows, the fixed columns and the scrolling
// cells. Positions are counted left to right and mirrored just before drawing.
void TCustomGrid::Paint() {
  TGridDrawInfo di;
  CalcDrawInfo(di);
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  const TGridAxisDrawInfo& h = di.Horz;
  const TGridAxisDrawInfo& v = di.Vert;
  TGridRect sel = Selection();
  // The grid counts as focused while its editor has the focus, so the current cell does not lose
  // its focused state during an edit.
  bool focused = Focused() || (FInplaceEdit != nullptr && FInplaceEdit->Focused());
  COLORREF fixedLine = RGB(0, 0, 0), line = RGB(192, 192, 192);
  // One region: the cells from (FirstCol, FirstRow) on, between the pixel bounds.
  auto region = [&](int FirstCol, int FirstRow, int X0, int Y0, int X1, int Y1) {
    int y = Y0;
    for (int row = FirstRow; row < FRowCount && y < Y1; ++row) {
      int rh = Extent(false, row);
      int x = X0;
      for (int col = FirstCol; col < FColCount && x < X1; ++col) {
        int cw = Extent(true, col);
        TRect r = Rect(x, y, x + cw, y + rh);
        bool fixed = col < FFixedCols || row < FFixedRows;
        TGridDrawState state;
        if (fixed) state.Include(gdFixed);
        else {
          if (col == FCurrent.X && row == FCurrent.Y && focused) state.Include(gdFocused);
          if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) state.Include(gdSelected);
        }
        r = MirrorRect(r);
        if (FDefaultDrawing) {
          canvas->Font()->Assign(Font());
          if (fixed) canvas->Brush()->SetColor(FFixedColor);
          else if (state.Contains(gdSelected) &&
                   (!state.Contains(gdFocused) || HasOption(goDrawFocusSelected) || HasOption(goRowSelect))) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(clHighlightText);
          } else {
            canvas->Brush()->SetColor(Color());
          }
          canvas->FillRect(r);
        }
        // Brush and font are set and the background filled before this call, so descendants can
        // draw straight on top. The raised edge and the focus frame follow, so the cell's drawing
        // does not cover them.
        DrawCell(col, row, r, state);
        if (FDefaultDrawing && fixed) {
          TRect e = r;
          dc->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
        if (FDefaultDrawing && state.Contains(gdFocused) && !HasOption(goRowSelect)) canvas->DrawFocusRect(r);
        int lw = FGridLineWidth;
        bool vert = fixed ? HasOption(goFixedVertLine) : HasOption(goVertLine);
        bool horz = fixed ? HasOption(goFixedHorzLine) : HasOption(goHorzLine);
        COLORREF lc = fixed ? fixedLine : line;
        // The lines right of and under the cell (left of it when mirrored).
        const TRect laid = MirrorRect(r);
        if (vert && h.EffectiveLineWidth > 0)
          dc->FillRect(MirrorRect(Rect(laid.Right, laid.Top, laid.Right + lw, laid.Bottom + v.EffectiveLineWidth)), SolidBrush(lc));
        if (horz && v.EffectiveLineWidth > 0)
          dc->FillRect(MirrorRect(Rect(laid.Left, laid.Bottom, laid.Right + h.EffectiveLineWidth, laid.Bottom + lw)), SolidBrush(lc));
        x += cw + h.EffectiveLineWidth;
      }
      y += rh + v.EffectiveLineWidth;
    }
  };
  int saved = dc->SaveDC();
  auto clip = [&](int X0, int Y0, int X1, int Y1) {
    // IntersectClipRect can only shrink the clip, so the saved state must come back before the
    // next area is set. Without it the second area would be cut by the first and show nothing. The
    // clip also keeps partly shown cells from running over their neighbours.
    dc->RestoreDC(saved);
    saved = dc->SaveDC();
    const TRect shown = MirrorRect(Rect(X0, Y0, X1, Y1));
    dc->IntersectClipRect(shown.Left, shown.Top, shown.Right, shown.Bottom);
  };
  clip(0, 0, h.FixedBoundary, v.FixedBoundary);
  region(0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary);
  clip(h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary);
  region(FTopLeft.X, 0, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary);
  clip(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary);
  region(0, FTopLeft.Y, 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary);
  clip(h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary);
  region(FTopLeft.X, FTopLeft.Y, h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary);
  dc->RestoreDC(saved);
  if (FDefaultDrawing && focused && HasOption(goRowSelect)) {
    // With whole rows selected one frame goes round the row's shown cells, in place of the frame
    // round a single cell that is skipped above.
    TRect r = BoxRect(FFixedCols, FCurrent.Y, FColCount - 1, FCurrent.Y);
    if (!IsRectEmpty(r)) canvas->DrawFocusRect(r);
  }
  // What lies beyond the cells.
  COLORREF back = ColorToRGB(Color());
  TRect c = ClientRect();
  // The strip to the right takes the full height and the one below stops at GridBoundary, so the
  // two do not overlap.
  if (h.GridBoundary < c.Right) dc->FillRect(MirrorRect(Rect(h.GridBoundary, 0, c.Right, c.Bottom)), SolidBrush(back));
  if (v.GridBoundary < c.Bottom) dc->FillRect(MirrorRect(Rect(0, v.GridBoundary, h.GridBoundary, c.Bottom)), SolidBrush(back));
  // A column or row being moved shows where it would land.
  if (FGridState == gsColMoving || FGridState == gsRowMoving) {
    bool cols = FGridState == gsColMoving;
    // CellRect returns a mirrored rectangle; mirroring it again gives left-to-right coordinates,
    // in which the two-pixel mark is laid out before its own mirroring.
    TRect r = MirrorRect(cols ? CellRect(FMovePos, 0) : CellRect(0, FMovePos));
    if (!IsRectEmpty(r)) {
      const TLogBrush mark = SolidBrush(ColorToRGB(FMoveMarkColor));
      if (cols) dc->FillRect(MirrorRect(Rect(r.Left - 1, 0, r.Left + 1, v.GridBoundary)), mark);
      else dc->FillRect(MirrorRect(Rect(0, r.Top - 1, h.GridBoundary, r.Top + 1)), mark);
    }
  }
}

// TDrawGrid

void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

String TDrawGrid::GetEditMask(int ACol, int ARow) {
  String s;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, s);
  return s;
}

String TDrawGrid::GetEditText(int ACol, int ARow) {
  String s;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const String& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

bool TDrawGrid::SelectCell(int ACol, int ARow) {
  // Starts as true, so a handler has to clear it to refuse the cell.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// TStringGrid

// A column or row of a string grid seen as a string list.
class TStringGrid::TStringGridStrings : public TStrings {
public:
  TStringGridStrings(TStringGrid* AGrid, bool AIsColumn, int AIndex) : FGrid(AGrid), FIsColumn(AIsColumn), FIndex(AIndex) {}
  int Add(const String& S) override { return AddObject(S, nullptr); }
  int AddObject(const String& S, TObject* AObject) override {
    // The next cell after the last one filled.
    if (FAddPos < 0) {
      FAddPos = 0;
      for (int i = 0; i < GetCount(); ++i)
        if (!Get(i).empty() || GetObject(i) != nullptr) FAddPos = i + 1;
    }
    // The list cannot grow beyond the grid, so adding to a full one changes nothing and returns
    // -1.
    if (FAddPos >= GetCount()) return -1;
    int i = FAddPos++;
    Put(i, S);
    PutObject(i, AObject);
    return i;
  }
  void Clear() override {
    for (int i = 0; i < GetCount(); ++i) {
      Put(i, "");
      PutObject(i, nullptr);
    }
    // After clearing, adding starts again from the first cell without a search.
    FAddPos = 0;
  }
  // The number of entries belongs to the grid, so one line of it cannot be made shorter or longer.
  void Delete(int) override { throw EInvalidGridOperation("Cannot insert or delete rows from grid"); }
  void Insert(int, const String&) override { throw EInvalidGridOperation("Cannot insert or delete rows from grid"); }

protected:
  String Get(int Index) override {
    Check(Index);
    return FIsColumn ? FGrid->Cells(FIndex, Index) : FGrid->Cells(Index, FIndex);
  }
  int GetCount() override { return FIsColumn ? FGrid->RowCount() : FGrid->ColCount(); }
  TObject* GetObject(int Index) override {
    Check(Index);
    return FIsColumn ? FGrid->Objects(FIndex, Index) : FGrid->Objects(Index, FIndex);
  }
  void Put(int Index, const String& S) override {
    Check(Index);
    if (FIsColumn) FGrid->SetCells(FIndex, Index, S);
    else FGrid->SetCells(Index, FIndex, S);
  }
  void PutObject(int Index, TObject* AObject) override {
    Check(Index);
    if (FIsColumn) FGrid->SetObjects(FIndex, Index, AObject);
    else FGrid->SetObjects(Index, FIndex, AObject);
  }
  void SetUpdateState(bool Updating) override {
    // When a batch of changes ends, the whole grid is repainted.
    if (!Updating) FGrid->Invalidate();
  }

private:
  void Check(int Index) {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
  }
  TStringGrid* FGrid;
  bool FIsColumn;
  int FIndex;
  // Negative until the first Add has searched for the last filled cell.
  int FAddPos = -1;
};

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}
TStringGrid::~TStringGrid() = default;

// Reading a cell without an entry gives an empty string, even for an index outside the grid; only
// writing checks the range.
String TStringGrid::Cells(int ACol, int ARow) const {
  auto it = FCells.find({ACol, ARow});
  return it == FCells.end() ? String() : it->second.Text;
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) IndexOutOfRange();
  TCell& cell = FCells[{ACol, ARow}];
  cell.Text = Value;
  // An entry exists only while it has a text or an object, which keeps the map sparse. The
  // reference cell is dead after the erase and must not be used below this line.
  if (cell.Text.empty() && cell.Object == nullptr) FCells.erase({ACol, ARow});
  InvalidateCell(ACol, ARow);
  // The editor over this cell shows the new text.
  if (ACol == Col() && ARow == Row() && EditorMode() && InplaceEditor() != nullptr) InplaceEditor()->UpdateContents();
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
  auto it = FCells.find({ACol, ARow});
  return it == FCells.end() ? nullptr : it->second.Object;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) IndexOutOfRange();
  TCell& cell = FCells[{ACol, ARow}];
  cell.Object = Value;
  // The same rule as in SetCells: setting a null object on a cell without text removes its entry.
  if (cell.Text.empty() && cell.Object == nullptr) FCells.erase({ACol, ARow});
}

// Creates the list for a line on first request and keeps it in FLines, so later calls return the
// same pointer. The grid owns it and callers must not delete it. The key includes the direction,
// so column 2 and row 2 have separate lists.
TStrings* TStringGrid::Line(bool IsColumn, int Index) {
  if (Index < 0 || Index >= (IsColumn ? ColCount() : RowCount())) IndexOutOfRange();
  auto& slot = FLines[{IsColumn, Index}];
  if (!slot) slot = std::make_unique<TStringGridStrings>(this, IsColumn, Index);
  return slot.get();
}

TStrings* TStringGrid::Cols(int Index) { return Line(true, Index); }
TStrings* TStringGrid::Rows(int Index) { return Line(false, Index); }
void TStringGrid::SetCols(int Index, TStrings* Value) { Cols(Index)->Assign(Value); }
void TStringGrid::SetRows(int Index, TStrings* Value) { Rows(Index)->Assign(Value); }

namespace {

// Cell keys after moving one line from From to To: the lines between shift by one.
template <class Map>
void MoveLine(Map& Cells, bool Columns, int From, int To) {
  // The cells go into a new map, because renaming keys in place could overwrite a cell not yet
  // visited. From 1 to 3, key 1 becomes 3, 2 becomes 1 and 3 becomes 2, so no two cells meet.
  Map moved;
  for (auto& [key, cell] : Cells) {
    int i = Columns ? key.first : key.second;
    if (i == From) i = To;
    else if (From < i && i <= To) --i;
    else if (To <= i && i < From) ++i;
    moved[Columns ? std::pair{i, key.second} : std::pair{key.first, i}] = std::move(cell);
  }
  Cells = std::move(moved);
}

}  // namespace

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  // The cells are moved before the event is raised, so a handler that reads them sees the new
  // order.
  MoveLine(FCells, true, FromIndex, ToIndex);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  MoveLine(FCells, false, FromIndex, ToIndex);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  // The text is drawn before the event, so an OnDrawCell handler can paint over it. With default
  // drawing off, the handler has the cell to itself.
  if (DefaultDrawing()) Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(int ACol, int ARow) {
  String s = Cells(ACol, ARow);
  // The handler receives the stored text and may replace it for the edit, which leaves the cell
  // itself unchanged.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  // The text is stored first, so a handler that reads the cell finds the new value.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

TRAVEL_IMPLEMENT_CLASS(TInplaceEdit, TCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TCustomGrid, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TDrawGrid, TCustomGrid)
TRAVEL_IMPLEMENT_CLASS(TStringGrid, TDrawGrid)
