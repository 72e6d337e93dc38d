#include "suite/editors-extra/cxLookupGrid.h"

#include <algorithm>

#include "suite/data/cxTryFinally.h"
#include "suite/foundation/cxScreenCanvas.h"

TRAVEL_IMPLEMENT_CLASS(TcxLookupGridColumn, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxLookupGridOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupGrid, TcxControl)

namespace {
constexpr int LineWidth = 1;
}

// ---------------------------------------------------------------------------------------------
// TcxLookupGridColumn

void TcxLookupGridColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FCaptionAssigned = true;
  FGrid->Changed();
}

int TcxLookupGridColumn::Width() const {
  int W = FWidthAssigned ? FWidth : GetDefaultWidth();
  CheckWidth(W);
  return W;
}

void TcxLookupGridColumn::SetWidth(int Value) {
  CheckWidth(Value);
  FWidth = Value;
  FWidthAssigned = true;
  FGrid->Changed();
}

void TcxLookupGridColumn::SetMinWidth(int Value) {
  FMinWidth = std::max(0, Value);
  FGrid->Changed();
}

int TcxLookupGridColumn::Index() const { return FGrid->ColumnIndexOf(this); }

TcxDataSortOrder TcxLookupGridColumn::SortOrder() const {
  TcxCustomDataController* DC = FGrid->DataController();
  return DC != nullptr && Index() >= 0 ? DC->GetItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  if (TcxCustomDataController* DC = FGrid->DataController()) DC->ChangeSorting(Index(), Value);
  FGrid->Changed();
}

// ---------------------------------------------------------------------------------------------
// TcxLookupGridOptions

void TcxLookupGridOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FGrid->BeginUpdate();
  cxTryFinally([&] {
    FRowSelect = S->FRowSelect;
    FColumnSorting = S->FColumnSorting;
    SetGridLines(S->FGridLines);
    SetShowHeader(S->FShowHeader);
  }, [&] { FGrid->EndUpdate(); });
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

void TcxLookupGridOptions::SetShowHeader(bool Value) {
  if (FShowHeader == Value) return;
  FShowHeader = Value;
  Changed();
}

void TcxLookupGridOptions::Changed() {
  FGrid->Changed();
  if (OnChanged) OnChanged(this);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomLookupGrid

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner)
    : TcxControl(AOwner), FOptions(std::make_unique<TcxLookupGridOptions>(this)) {
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 250, 200);
}

TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  FDataController.reset();
  FColumns.clear();
}

void TcxCustomLookupGrid::InitDataController(std::unique_ptr<TcxCustomDataController> AController) {
  FDataController = std::move(AController);
  FDataController->OnUpdateControl = [this](TcxUpdateControlInfo*) { LayoutChanged(); };
}

int TcxCustomLookupGrid::ColumnIndexOf(const TcxLookupGridColumn* AColumn) const {
  for (size_t I = 0; I < FColumns.size(); ++I)
    if (FColumns[I].get() == AColumn) return static_cast<int>(I);
  return -1;
}

TcxLookupGridColumn* TcxCustomLookupGrid::AddColumn() {
  FColumns.push_back(CreateColumn());
  if (FDataController) FDataController->AddItem(FColumns.back().get());
  ColumnAdded(ColumnCount() - 1);
  Changed();
  return FColumns.back().get();
}

void TcxCustomLookupGrid::ClearColumns() {
  BeginUpdate();
  cxTryFinally([&] {
    while (!FColumns.empty()) {
      if (FDataController) FDataController->RemoveItem(FColumns.back().get());
      FColumns.pop_back();
    }
    Changed();
  }, [&] { EndUpdate(); });
}

void TcxCustomLookupGrid::BeginUpdate() {
  ++FLockCount;
  if (FDataController) FDataController->BeginUpdate();
}

void TcxCustomLookupGrid::EndUpdate() {
  if (FDataController) FDataController->EndUpdate();
  if (--FLockCount == 0 && FChangePending) Changed();
}

void TcxCustomLookupGrid::Changed() {
  FChangePending = true;
  if (FLockCount > 0) return;
  FChangePending = false;
  LayoutChanged();
}

void TcxCustomLookupGrid::LayoutChanged() {
  SetFirstVisibleRow(FFirstVisibleRow);
  Invalidate();
}

// ---- geometry

int TcxCustomLookupGrid::HeaderHeight() {
  if (FColumns.empty() || !FOptions->ShowHeader()) return 0;
  MeasureCanvas()->Font()->Assign(Font());
  return 2 * 1 + MeasureCanvas()->TextHeight("Qq") + 4;
}

int TcxCustomLookupGrid::RowMinHeight() {
  if (FColumns.empty()) return 0;
  MeasureCanvas()->Font()->Assign(Font());
  // An editor's height for one line of text (its frame of one pixel each side) plus 2.
  return MeasureCanvas()->TextHeight("Qq") + 2 + 2;
}

int TcxCustomLookupGrid::RowPitch() {
  const TcxGridLines L = FOptions->GridLines();
  return RowMinHeight() + ((L == glBoth || L == glHorizontal) ? LineWidth : 0);
}

int TcxCustomLookupGrid::HeightForRows(int ARowCount) { return HeaderHeight() + ARowCount * RowPitch(); }

int TcxCustomLookupGrid::FitHeight(int AHeight) {
  const int Pitch = std::max(1, RowPitch());
  int C = (AHeight - HeaderHeight()) / Pitch;
  C = std::max(1, std::min(C, RowCount()));
  return HeaderHeight() + C * Pitch;
}

int TcxCustomLookupGrid::RowCount() const { return FDataController ? FDataController->GetRowCount() : 0; }

int TcxCustomLookupGrid::VisibleRowCount() {
  const int Pitch = RowPitch();
  if (Pitch <= 0) return 0;
  return std::max(1, (ClientHeight() - HeaderHeight()) / Pitch);
}

void TcxCustomLookupGrid::SetFirstVisibleRow(int ARow) {
  // The rows from the top row fill the client area: otherwise the top row moves up.
  ARow = std::min(ARow, RowCount() - VisibleRowCount());
  ARow = std::max(0, ARow);
  if (ARow == FFirstVisibleRow) return;
  FFirstVisibleRow = ARow;
  PopupMouseMoveLocked = true;
  Invalidate();
  PopupMouseMoveLocked = false;
}

TRect TcxCustomLookupGrid::RowBounds(int ARowIndex) {
  const int Top = HeaderHeight() + (ARowIndex - FFirstVisibleRow) * RowPitch();
  return TRect{0, Top, std::min(ClientWidth(), ColumnLeft(ColumnCount())), Top + RowPitch()};
}

int TcxCustomLookupGrid::ColumnLeft(int AColumnIndex) {
  int X = 0;
  for (int I = 0; I < AColumnIndex && I < ColumnCount(); ++I) X += Column(I)->Width();
  return X;
}

int TcxCustomLookupGrid::RowAtPoint(TPoint P) {
  if (FColumns.empty() || P.X < 0 || P.X >= ClientWidth() || P.Y < HeaderHeight() || P.Y >= ClientHeight())
    return -1;
  const int Row = FFirstVisibleRow + (P.Y - HeaderHeight()) / std::max(1, RowPitch());
  return Row < RowCount() ? Row : -1;
}

int TcxCustomLookupGrid::HeaderAtPoint(TPoint P) {
  if (P.Y < 0 || P.Y >= HeaderHeight() || P.X < 0) return -1;
  for (int I = 0; I < ColumnCount(); ++I)
    if (P.X < ColumnLeft(I + 1)) return I;
  return -1;
}

void TcxCustomLookupGrid::HeaderClick(int AColumnIndex, TShiftState AShift) {
  TcxLookupGridColumn* C = Column(AColumnIndex);
  if (!FOptions->ColumnSorting() || !C->Sorting()) return;
  const TcxDataSortOrder Next = C->SortOrder() == soAscending ? soDescending : soAscending;
  BeginUpdate();
  cxTryFinally([&] {
    // Shift adds the column to the sort; a plain click sorts by it alone.
    if (!AShift.Contains(ssShift)) FDataController->ClearSorting(false);
    C->SetSortOrder(Next);
  }, [&] { EndUpdate(); });
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  if (!FDataController) return;
  const int F = FDataController->GetFocusedRowIndex();
  if (F < 0) return;
  if (F < FFirstVisibleRow) SetFirstVisibleRow(F);
  else if (F >= FFirstVisibleRow + VisibleRowCount()) SetFirstVisibleRow(F - VisibleRowCount() + 1);
}

TcxCanvas* TcxCustomLookupGrid::MeasureCanvas() {
  if (!FMeasureCanvas) FMeasureCanvas = std::make_unique<TcxScreenCanvas>();
  return FMeasureCanvas.get();
}

void TcxCustomLookupGrid::SetFocusedSelected(bool ASelected) {
  if (FDataController) FDataController->SetFocusedSelected(ASelected);
  Invalidate();
}

void TcxCustomLookupGrid::FocusRow(int ARowIndex) {
  if (!FDataController || ARowIndex < 0) return;
  FDataController->ChangeFocusedRowIndex(ARowIndex);
  SetFocusedSelected(true);
  MakeFocusedRowVisible();
  if (OnFocusedRowChanged) OnFocusedRowChanged(this);
}

// ---- painting

void TcxCustomLookupGrid::Paint() {
  TcxCanvas* C = Canvas();
  C->Font()->Assign(Font());
  const TRect Client{0, 0, ClientWidth(), ClientHeight()};
  C->SetBrushColor(Color());
  C->FillRect(Client);
  if (FColumns.empty()) return;
  const int HH = HeaderHeight();
  const TcxGridLines Lines = FOptions->GridLines();
  const bool VLines = Lines == glBoth || Lines == glVertical;
  const bool HLines = Lines == glBoth || Lines == glHorizontal;
  if (HH > 0)
    for (int I = 0; I < ColumnCount(); ++I) {
      const TRect R{ColumnLeft(I), 0, ColumnLeft(I + 1), HH};
      C->SetBrushColor(clBtnFace);
      C->FillRect(R);
      C->FrameRect(R, clBtnShadow);
      C->Font()->SetColor(clBtnText);
      TRect Text{R.Left + 3, R.Top + 1, R.Right - 3, R.Bottom - 1};
      const TcxDataSortOrder Order = Column(I)->SortOrder();
      if (Order != soNone) {
        // The sort mark: a small triangle at the right end, pointing up when ascending.
        const int MarkLeft = std::max(Text.Left, Text.Right - 16);
        const int Cx = MarkLeft + 8, Cy = (R.Top + R.Bottom) / 2;
        C->Pen()->SetColor(clBtnShadow);
        for (int D = 0; D < 4; ++D) {
          const int Y = Order == soAscending ? Cy - 2 + D : Cy + 1 - D;
          C->MoveTo(Cx - D, Y);
          C->LineTo(Cx + D + 1, Y);
        }
        Text.Right = MarkLeft;
      }
      C->Brush()->SetStyle(bsClear);
      C->DrawText(Column(I)->Caption(), Text,
                  cxtfSingleLine | cxtfVCenter | cxtfLeft);
      C->Brush()->SetStyle(bsSolid);
    }
  const int FocusedRow = FDataController->GetFocusedRowIndex();
  const bool FocusedSelected = FocusedRow >= 0 && FDataController->IsRowSelected(FocusedRow);
  const int Last = std::min(RowCount(), FFirstVisibleRow + VisibleRowCount() + 1);
  for (int Row = FFirstVisibleRow; Row < Last; ++Row) {
    const TRect RB = RowBounds(Row);
    const bool Highlight = Row == FocusedRow && FocusedSelected;
    const int Record = FDataController->GetRowInfo(Row).RecordIndex;
    for (int I = 0; I < ColumnCount(); ++I) {
      TRect Cell{ColumnLeft(I), RB.Top, ColumnLeft(I + 1), RB.Bottom};
      if (VLines || (Lines == glHorizontal && I == ColumnCount() - 1)) Cell.Right -= LineWidth;
      if (HLines) Cell.Bottom -= LineWidth;
      C->SetBrushColor(Highlight ? clHighlight : Color());
      C->FillRect(Cell);
      C->Font()->SetColor(Highlight ? clHighlightText : Font()->Color());
      C->Brush()->SetStyle(bsClear);
      C->DrawText(FDataController->GetDisplayText(Record, I), TRect{Cell.Left + 2, Cell.Top + 1, Cell.Right - 2, Cell.Bottom - 1},
                  cxtfSingleLine | cxtfVCenter | cxtfLeft);
      C->Brush()->SetStyle(bsSolid);
      C->SetBrushColor(clBtnFace);
      if (Cell.Right < ColumnLeft(I + 1)) C->FillRect(TRect{Cell.Right, RB.Top, ColumnLeft(I + 1), RB.Bottom});
      if (Cell.Bottom < RB.Bottom) C->FillRect(TRect{Cell.Left, Cell.Bottom, ColumnLeft(I + 1), RB.Bottom});
    }
    if (Row == FocusedRow && (Focused() || PopupControl)) C->DrawFocusRect(RB);
    // Vertical lines only: the last row is closed by a line unless it ends at the client bottom.
    if (Lines == glVertical && Row == RowCount() - 1 && RB.Bottom < ClientHeight()) {
      C->SetBrushColor(clBtnFace);
      C->FillRect(TRect{RB.Left, RB.Bottom, RB.Right, RB.Bottom + LineWidth});
    }
  }
}

// ---- mouse and keys

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
    const int Header = HeaderAtPoint({X, Y});
    if (Header != -1) {
      HeaderClick(Header, Shift);
      return;
    }
  }
  const int Row = RowAtPoint({X, Y});
  FRowPressed = Row != -1;
  if (FRowPressed) FocusRow(Row);
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (PopupMouseMoveLocked) {
    PopupMouseMoveLocked = false;
    return;
  }
  if (!PopupControl && !FRowPressed) return;
  const int Row = RowAtPoint({X, Y});
  if (Row != -1) FocusRow(Row);
}

void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  const bool Pressed = FRowPressed || PopupControl;
  FRowPressed = false;
  if (Button == mbLeft && Pressed && RowAtPoint({X, Y}) != -1) DoCloseUp(true);
}

void TcxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (!FDataController || RowCount() == 0) return;
  const int F = FDataController->GetFocusedRowIndex();
  switch (Key) {
    case VK_UP: FocusRow(std::max(0, F - 1)); break;
    case VK_DOWN: FocusRow(std::min(RowCount() - 1, F + 1)); break;
    case VK_HOME: FocusRow(0); break;
    case VK_END: FocusRow(RowCount() - 1); break;
    case VK_RETURN: DoCloseUp(true); break;
    case VK_ESCAPE: DoCloseUp(false); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Published properties

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridLines, "glBoth", "glNone", "glVertical", "glHorizontal")

TRAVEL_PUBLISHED(TcxLookupGridOptions) {
  using O = TcxLookupGridOptions;
  P.Property("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting).Default(true);
  P.Property("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
  P.Property("RowSelect", &O::RowSelect, &O::SetRowSelect).Default(true);
  P.Property("ShowHeader", &O::ShowHeader, &O::SetShowHeader).Default(true);
}
