#include "suite/grid/cxGridTableView.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "suite/foundation/cxClasses.h"
#include "suite/grid/cxGrid.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridTableView, TcxCustomGridTableView)

namespace {
struct TViewRegistration {
  TViewRegistration() { RegisterClass(TcxGridTableView::StaticClass()); }
} ViewRegistration;

TcxIndicatorImage IndicatorImageOf(TcxGridIndicatorKind AKind) {
  switch (AKind) {
    case rikFocused: return iiArrow;
    case rikEditing: return iiEdit;
    case rikInserting: return iiInsert;
    case rikSelected: return iiMultiDot;
    case rikFocusedSelected: return iiMultiArrow;
    default: return iiNone;
  }
}
}  // namespace

// ---------------------------------------------------------------- columns and options

TcxGridTableView* TcxGridColumn::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableItem::GridView());
}

void TcxGridColumn::SetHeaderStyle(TcxStyle* Value) {
  if (FHeaderStyle == Value) return;
  FHeaderStyle = Value;
  GridView()->SizeChanged();
}

void TcxGridTableOptionsView::SetCellAutoHeight(bool Value) {
  if (FCellAutoHeight == Value) return;
  FCellAutoHeight = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetCellEndEllipsis(bool Value) {
  if (FCellEndEllipsis == Value) return;
  FCellEndEllipsis = Value;
  Changed(false);
}
void TcxGridTableOptionsView::SetColumnAutoWidth(bool Value) {
  if (FColumnAutoWidth == Value) return;
  FColumnAutoWidth = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetDataRowHeight(int Value) {
  if (Value < 0) Value = 0;
  if (FDataRowHeight == Value) return;
  FDataRowHeight = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetGridLineColor(TColor Value) {
  if (FGridLineColor == Value) return;
  FGridLineColor = Value;
  Changed(false);
}
void TcxGridTableOptionsView::SetGridLines(TcxGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetGroupByBox(bool Value) {
  if (FGroupByBox == Value) return;
  FGroupByBox = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetHeader(bool Value) {
  if (FHeader == Value) return;
  FHeader = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetHeaderAutoHeight(bool Value) {
  if (FHeaderAutoHeight == Value) return;
  FHeaderAutoHeight = Value;
  Changed(false);
}
void TcxGridTableOptionsView::SetHeaderHeight(int Value) {
  if (Value < 0) Value = 0;
  if (FHeaderHeight == Value) return;
  FHeaderHeight = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetIndicator(bool Value) {
  if (FIndicator == Value) return;
  FIndicator = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetIndicatorWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FIndicatorWidth == Value) return;
  FIndicatorWidth = Value;
  Changed(true);
}

// ---------------------------------------------------------------- styles

void TcxGridTableViewStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxCustomGridViewStyles::GetDefaultViewParams(Index, AData, AParams);
  TcxCustomLookAndFeelPainterClass P = GridView()->LookAndFeelPainter();
  switch (Index) {
    case vsHeader:
    case vsIndicator:
      AParams.Color = P->DefaultHeaderColor();
      AParams.TextColor = P->DefaultHeaderTextColor();
      break;
    case vsSelection:
      AParams.Color = P->DefaultSelectionColor();
      AParams.TextColor = P->DefaultSelectionTextColor();
      break;
    case vsInactive:
      AParams.Color = P->DefaultInactiveColor();
      AParams.TextColor = P->DefaultInactiveTextColor();
      break;
    default: break;
  }
}

void TcxGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                               TcxViewParams& AParams) {
  TcxCustomGridView* View = GridView();
  bool Marked = ARecord && (ARecord->Focused() || ARecord->Selected());
  if (Marked && View->IsControlFocused())
    GetViewParams(vsSelection, ARecord, nullptr, AParams);
  else if (Marked && !View->OptionsSelection()->HideSelection())
    GetViewParams(vsInactive, ARecord, nullptr, AParams);
  else
    GetViewParams(vsContent, ARecord, AItem ? AItem->ContentStyle() : nullptr, AParams);
}

void TcxGridTableViewStyles::GetHeaderParams(TcxGridColumn* AColumn, TcxViewParams& AParams) {
  GetViewParams(vsHeader, AColumn, AColumn ? AColumn->HeaderStyle() : nullptr, AParams);
}

// ---------------------------------------------------------------- cells

TcxGridTableView* TcxGridTableCellViewInfo::GridView() const { return FGridViewInfo->GridView(); }
TcxCanvas* TcxGridTableCellViewInfo::GetCanvas() { return FGridViewInfo->Canvas(); }
void TcxGridTableCellViewInfo::Invalidate() {
  if (!FGridViewInfo->IsCalculating()) GridView()->ViewChanged(Bounds);
}

namespace {
class TcxGridColumnHeaderPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridColumnHeaderViewInfo*>(ViewInfo());
    TcxCustomLookAndFeelPainterClass P = V->GridView()->LookAndFeelPainter();
    TcxButtonState State = V->IsPressed() ? cxbsPressed : cxbsNormal;
    P->DrawHeader(Canvas(), V->Bounds, V->TextAreaBounds(), V->Neighbors(), P->HeaderEdgeSet(V->Neighbors()), State,
                  V->AlignmentHorz, V->AlignmentVert, V->MultiLine, V->GetShowEndEllipsis(), V->Text, V->Params.Font,
                  V->Params.TextColor, V->Params.Color);
    if (V->HasSortingMark())
      P->DrawSortArrow(Canvas(), V->SortingMarkBounds(), V->Column()->SortOrder() == soAscending);
  }
};

class TcxGridIndicatorItemPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridIndicatorItemViewInfo*>(ViewInfo());
    bool Done = false;
    if (V->GridView()->OnCustomDrawIndicatorCell) V->GridView()->OnCustomDrawIndicatorCell(V->GridView(), Canvas(), V, Done);
    if (Done) return;
    TcxCustomLookAndFeelPainterClass P = V->GridView()->LookAndFeelPainter();
    if (V->IsHeader())
      P->DrawIndicatorHeader(Canvas(), V->Bounds, iiNone, V->Params.Color);
    else
      P->DrawIndicatorItem(Canvas(), V->Bounds, IndicatorImageOf(V->GetIndicatorKind()), V->Params.Color);
  }
};

class TcxGridDataCellPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridDataCellViewInfo*>(ViewInfo());
    bool Done = false;
    if (V->GridView()->OnCustomDrawCell) {
      Canvas()->SetBrushColor(V->Params.Color);
      if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
      Canvas()->Font()->SetColor(V->Params.TextColor);
      V->GridView()->OnCustomDrawCell(V->GridView(), Canvas(), V, Done);
      if (!Done) {
        // The handler may change colours and font without drawing.
        V->Params.Color = Canvas()->Brush()->Color();
        V->Params.TextColor = Canvas()->Font()->Color();
      }
    }
    if (!Done) DrawContent();
    DrawBorders();
  }
};

class TcxGridNoPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {}
};
}  // namespace

// ---------------------------------------------------------------- column header

TcxHeaderNeighbors TcxGridColumnHeaderViewInfo::Neighbors() const {
  TcxHeaderNeighbors Result;
  if (!FFirst) Result.Include(hnLeft);
  if (!FLast) Result.Include(hnRight);
  return Result;
}

bool TcxGridColumnHeaderViewInfo::HasSortingMark() const { return FColumn->SortOrder() != soNone; }

TRect TcxGridColumnHeaderViewInfo::SortingMarkBounds() {
  TSize S = GridView()->LookAndFeelPainter()->SortArrowSize();
  TRect Content = TcxCustomGridCellViewInfo::TextAreaBounds();
  TRect R;
  R.Right = Content.Right;
  R.Left = R.Right - S.cx;
  R.Top = Content.Top + (Content.Height() - S.cy) / 2;
  R.Bottom = R.Top + S.cy;
  return R;
}

TRect TcxGridColumnHeaderViewInfo::TextAreaBounds() {
  TRect R = TcxCustomGridCellViewInfo::TextAreaBounds();
  if (HasSortingMark()) R.Right = SortingMarkBounds().Left - 2;
  return R;
}

int TcxGridColumnHeaderViewInfo::CalculateHeight() {
  int TextHeight;
  if (GetMultiLine() && Bounds.Width() > 0) {
    TRect R = TextAreaBounds();
    R.Bottom = R.Top + 1;
    if (Params.Font) GetCanvas()->SetFont(Params.Font);
    GetCanvas()->CalcTextRect(Text, R, cxtfWordBreak);
    TextHeight = R.Height();
  } else
    TextHeight = GetCanvas()->FontHeight(Params.Font ? Params.Font : GetCanvas()->Font());
  return TextHeight + 4 + 2 * GetBorderWidth(bTop);
}

int TcxGridColumnHeaderViewInfo::CalculateWidth() { return AssignedWidth >= 0 ? AssignedWidth : FColumn->Width(); }

TAlignment TcxGridColumnHeaderViewInfo::GetAlignmentHorz() { return FColumn->HeaderAlignmentHorz(); }

TcxBorders TcxGridColumnHeaderViewInfo::GetBorders() { return cxBordersAll; }

int TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  return GridView()->LookAndFeelPainter()->HeaderEdgeWidth();
}

String TcxGridColumnHeaderViewInfo::GetText() { return FColumn->Caption(); }

void TcxGridColumnHeaderViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetHeaderParams(FColumn, AParams);
}

bool TcxGridColumnHeaderViewInfo::GetMultiLine() { return GridView()->OptionsView()->HeaderAutoHeight(); }

bool TcxGridColumnHeaderViewInfo::IsPressed() {
  return State() == gcsPressed || GridView()->Controller()->PressedColumn() == FColumn;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderViewInfo::CreatePainter() {
  return std::make_unique<TcxGridColumnHeaderPainter>(GetCanvas(), this);
}

TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridColumnHeaderHitTest>(P);
  H->GridView = GridView();
  H->Column = FColumn;
  H->ColumnContainerKind = cckHeader;
  return H;
}

bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest;
  if (AButton != mbLeft || AShift.Contains(ssDouble)) return false;
  TcxGridTableView* View = GridView();
  View->Controller()->SetPressedColumn(FColumn);
  TcxCustomGridView* Watch = View;
  View->AddDestroyWatch(&Watch);
  TcxGridColumn* Column = FColumn;  // this cell goes with a new layout
  if (auto Handler = Column->OnHeaderClick) Handler(Column);
  if (Watch) {
    if (auto Handler = View->OnColumnHeaderClick) Handler(View, Column);
  }
  if (Watch) View->RemoveDestroyWatch(&Watch);
  return true;
}

// ---------------------------------------------------------------- header

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo) : TcxGridTableCellViewInfo(AGridViewInfo) {
  TcxGridTableView* View = GridView();
  int Count = View->VisibleColumnCount();
  for (int I = 0; I < Count; ++I)
    FItems.push_back(std::make_unique<TcxGridColumnHeaderViewInfo>(AGridViewInfo, View->VisibleColumns(I), I == 0,
                                                                   I == Count - 1));
}

TcxGridColumnHeaderViewInfo* TcxGridHeaderViewInfo::FindItem(TcxGridColumn* AColumn) const {
  for (auto& Item : FItems)
    if (Item->Column() == AColumn) return Item.get();
  return nullptr;
}

bool TcxGridHeaderViewInfo::IsVisible() { return GridView()->OptionsView()->Header(); }

int TcxGridHeaderViewInfo::ItemHeight() {
  if (FItemHeight >= 0) return FItemHeight;
  int H = GridView()->OptionsView()->HeaderHeight();
  if (H == 0) {
    for (auto& Item : FItems) {
      Item->CalculateParams();
      // A wrapped caption is measured in the width the cell will have.
      Item->Bounds = Rect(0, 0, Item->CalculateWidth(), 1);
      H = std::max(H, Item->CalculateHeight());
    }
    if (FItems.empty()) {
      TcxViewParams P;
      GetViewParams(P);
      H = GetCanvas()->FontHeight(P.Font ? P.Font : GetCanvas()->Font()) + 4 +
          2 * GridView()->LookAndFeelPainter()->HeaderEdgeWidth();
    }
  }
  FItemHeight = H;
  return H;
}

int TcxGridHeaderViewInfo::CalculateHeight() { return IsVisible() ? ItemHeight() : 0; }

int TcxGridHeaderViewInfo::CalculateWidth() {
  int W = 0;
  for (auto& Item : FItems) W += Item->CalculateWidth();
  return W;
}

void TcxGridHeaderViewInfo::CalculateAutoWidths() {
  if (FItems.empty()) return;
  TcxAutoWidthObject Calculator(int(FItems.size()));
  for (auto& Item : FItems) {
    TcxAutoWidthItem* A = Calculator.AppendItem();
    A->MinimumWidth = Item->Column()->MinWidth();
    A->PreferredWidth = Item->Column()->Width();
    A->KeepWidth = !Item->Column()->Options().HorzSizing;
  }
  Calculator.TotalWidth = GridViewInfo()->ClientBounds().Width();
  Calculator.Calculate();
  for (size_t I = 0; I < FItems.size(); ++I) FItems[I]->AssignedWidth = Calculator.ItemAt(int(I))->ComputedWidth;
}

void TcxGridHeaderViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  // Also a hidden header places its cells: the data cells take their columns from them.
  if (GridView()->OptionsView()->ColumnAutoWidth()) CalculateAutoWidths();
  int ItemH = ItemHeight();
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int X = ALeftBound;
  for (auto& Item : FItems) {
    int W = Item->CalculateWidth();
    Item->Calculate(X, ATopBound, W, ItemH);
    Item->Visible = IsVisible();
    X += W;
  }
}

void TcxGridHeaderViewInfo::GetViewParams(TcxViewParams& AParams) { GridView()->Styles()->GetHeaderParams(nullptr, AParams); }

TcxCustomGridHitTest* TcxGridHeaderViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridHeaderViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridHeaderHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridHeaderViewInfo::CreatePainter() {
  return std::make_unique<TcxGridNoPainter>(GetCanvas(), this);
}

// ---------------------------------------------------------------- indicator

void TcxGridIndicatorItemViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsIndicator, nullptr, nullptr, AParams);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorItemViewInfo::CreatePainter() {
  return std::make_unique<TcxGridIndicatorItemPainter>(GetCanvas(), this);
}

TcxCustomGridHitTest* TcxGridIndicatorHeaderItemViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridIndicatorHitTest>(P);
  H->GridView = GridView();
  return H;
}

TcxCustomGridRecord* TcxGridIndicatorRowItemViewInfo::GetGridRecord() const { return FRowViewInfo->GridRecord(); }

TcxGridIndicatorKind TcxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  TcxCustomGridRecord* R = GetGridRecord();
  if (R->IsEditing()) return (GridView()->DataController()->GetEditState() & dceInsert) ? rikInserting : rikEditing;
  bool Multi = GridView()->OptionsSelection()->MultiSelect();
  if (R->Focused()) return Multi && R->Selected() ? rikFocusedSelected : rikFocused;
  if (Multi && R->Selected()) return rikSelected;
  return rikEmpty;
}

TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridRowIndicatorHitTest>(P);
  H->GridView = GridView();
  H->GridRecord = GetGridRecord();
  return H;
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest;
  if (AButton != mbLeft) return true;
  int Row = GetGridRecord()->Index();
  GetGridRecord()->SetFocused(true);
  if (!AShift.Contains(ssDouble)) GridView()->Controller()->MultiSelectMouseDown(Row, AShift);
  return true;
}

bool TcxGridIndicatorViewInfo::IsVisible() { return GridView()->OptionsView()->Indicator(); }

int TcxGridIndicatorViewInfo::CalculateWidth() { return IsVisible() ? GridView()->OptionsView()->IndicatorWidth() : 0; }

TcxGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddRowItem(TcxGridDataRowViewInfo* ARow) {
  FItems.push_back(std::make_unique<TcxGridIndicatorRowItemViewInfo>(GridViewInfo(), ARow));
  return FItems.back().get();
}

void TcxGridIndicatorViewInfo::CalculateHeader(int ATop, int AHeight) {
  auto Header = std::make_unique<TcxGridIndicatorHeaderItemViewInfo>(GridViewInfo());
  Header->Calculate(Bounds.Left, ATop, Bounds.Width(), AHeight);
  Header->Visible = AHeight > 0;
  FItems.insert(FItems.begin(), std::move(Header));
}

void TcxGridIndicatorViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsIndicator, nullptr, nullptr, AParams);
}

TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridIndicatorViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridIndicatorHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorViewInfo::CreatePainter() {
  return std::make_unique<TcxGridNoPainter>(GetCanvas(), this);
}

// ---------------------------------------------------------------- data cells and rows

TcxGridDataCellViewInfo::TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* ARowViewInfo, TcxGridColumn* AColumn)
    : TcxGridTableCellViewInfo(ARowViewInfo->GridViewInfo()), FRowViewInfo(ARowViewInfo), FItem(AColumn) {}

TcxCustomGridRecord* TcxGridDataCellViewInfo::GridRecord() const { return FRowViewInfo->GridRecord(); }

bool TcxGridDataCellViewInfo::Focused() { return GridRecord()->Focused() && FItem->Focused(); }

TcxBorders TcxGridDataCellViewInfo::GetBorders() {
  int Index = FItem->VisibleIndex();
  return GridViewInfo()->GetCellBorders(Index == GridView()->VisibleColumnCount() - 1, true);
}

TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder ASide) {
  (void)ASide;
  return GridViewInfo()->GetGridLineColor();
}

TAlignment TcxGridDataCellViewInfo::GetAlignmentHorz() { return FItem->GetCellAlignment(); }

String TcxGridDataCellViewInfo::GetText() { return GridRecord()->DisplayTexts(FItem->Index()); }

void TcxGridDataCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetDataCellParams(GridRecord(), FItem, AParams);
}

bool TcxGridDataCellViewInfo::GetMultiLine() { return GridView()->OptionsView()->CellAutoHeight(); }

bool TcxGridDataCellViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->CellEndEllipsis(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataCellViewInfo::CreatePainter() {
  return std::make_unique<TcxGridDataCellPainter>(GetCanvas(), this);
}

TcxCustomGridHitTest* TcxGridDataCellViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridRecordCellHitTest>(P);
  H->GridView = GridView();
  H->GridRecord = GridRecord();
  H->Item = FItem;
  return H;
}

bool TcxGridDataCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TcxGridTableView* View = GridView();
  TcxCustomGridView* Watch = View;
  View->AddDestroyWatch(&Watch);
  if (AButton == mbLeft || AButton == mbRight) {
    int Row = GridRecord()->Index();
    GridRecord()->SetFocused(true);
    if (Watch) FItem->SetFocused(true);
    if (Watch && AButton == mbLeft && !AShift.Contains(ssDouble)) View->Controller()->MultiSelectMouseDown(Row, AShift);
  }
  auto* CellHitTest = static_cast<TcxGridRecordCellHitTest*>(AHitTest);
  bool Handled = false;
  // Handlers are called through copies: one that frees the view frees the view's copy.
  if (Watch && AShift.Contains(ssDouble)) {
    if (auto Handler = View->OnCellDblClick) Handler(View, CellHitTest, AButton, AShift, Handled);
  } else if (Watch && View->OnCellClick) {
    auto Handler = View->OnCellClick;
    Handler(View, CellHitTest, AButton, AShift, Handled);
  }
  if (Watch) View->RemoveDestroyWatch(&Watch);
  return true;
}

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(TcxGridTableViewInfo* AGridViewInfo, TcxCustomGridRecord* ARecord)
    : TcxGridTableCellViewInfo(AGridViewInfo), FRecord(ARecord) {
  TcxGridTableView* View = GridView();
  for (int I = 0; I < View->VisibleColumnCount(); ++I)
    FCells.push_back(std::make_unique<TcxGridDataCellViewInfo>(this, View->VisibleColumns(I)));
}

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::FindCell(TcxCustomGridTableItem* AItem) const {
  for (auto& Cell : FCells)
    if (Cell->Item() == AItem) return Cell.get();
  return nullptr;
}

int TcxGridDataRowViewInfo::CalculateHeight() {
  TcxGridRowsViewInfo* Rows = GridViewInfo()->RecordsViewInfo();
  int H = Rows->DataRowHeight();
  TcxGridTableView* View = GridView();
  if (!View->OptionsView()->CellAutoHeight() || View->OptionsView()->DataRowHeight() != 0) return H;
  int Line = View->OptionsView()->GridLines() == glBoth || View->OptionsView()->GridLines() == glHorizontal ? 1 : 0;
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  for (auto& Cell : FCells) {
    TcxGridColumnHeaderViewInfo* Column = Header->FindItem(Cell->Item());
    if (!Column) continue;
    Cell->CalculateParams();
    Cell->Bounds = Rect(0, 0, Column->Width(), 1);
    TRect R = Cell->TextAreaBounds();
    R.Bottom = R.Top + 1;
    if (Cell->Params.Font) GetCanvas()->SetFont(Cell->Params.Font);
    GetCanvas()->CalcTextRect(Cell->Text, R, cxtfWordBreak);
    H = std::max(H, R.Height() + 4 + Line);
  }
  return H;
}

void TcxGridDataRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  for (auto& Cell : FCells) {
    TcxGridColumnHeaderViewInfo* Column = Header->FindItem(Cell->Item());
    Cell->Calculate(Column->Bounds.Left, ATopBound, Column->Width(), Bounds.Height());
  }
  if (IndicatorItem) {
    TRect I = GridViewInfo()->IndicatorViewInfo()->Bounds;
    IndicatorItem->Calculate(I.Left, ATopBound, I.Width(), Bounds.Height());
  }
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetHitTest(TPoint P) {
  if (!PtInRect(Bounds, P)) return nullptr;
  for (auto& Cell : FCells)
    if (TcxCustomGridHitTest* H = Cell->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridRecordHitTest>(P);
  H->GridView = GridView();
  H->GridRecord = FRecord;
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataRowViewInfo::CreatePainter() {
  return std::make_unique<TcxGridNoPainter>(GetCanvas(), this);
}

TcxGridDataRowViewInfo* TcxGridRowsViewInfo::FindRecord(TcxCustomGridRecord* ARecord) const {
  for (auto& Row : FItems)
    if (Row->GridRecord() == ARecord) return Row.get();
  return nullptr;
}

int TcxGridRowsViewInfo::CalculateDataRowHeight() {
  TcxGridTableView* View = FGridViewInfo->GridView();
  int H = View->OptionsView()->DataRowHeight();
  if (H != 0) return H;
  TcxViewParams P;
  View->Styles()->GetViewParams(vsContent, nullptr, nullptr, P);
  TcxCanvas* Canvas = FGridViewInfo->Canvas();
  // The height of a text editor for the content font; the editors' own heights replace it
  // once they are linked.
  H = Canvas->FontHeight(P.Font ? P.Font : Canvas->Font()) + 4;
  TcxGridLines Lines = View->OptionsView()->GridLines();
  if (Lines == glBoth || Lines == glHorizontal) H += FGridViewInfo->GetGridLineWidth();
  return H;
}

void TcxGridRowsViewInfo::Calculate(const TRect& ARowsArea) {
  Bounds = ARowsArea;
  FDataRowHeight = CalculateDataRowHeight();
  FItems.clear();
  FVisibleCount = 0;
  TcxGridTableView* View = FGridViewInfo->GridView();
  TcxCustomGridTableViewData* Data = View->ViewData();
  int Top = ARowsArea.Top;
  int Width = FGridViewInfo->DataWidth();
  for (int I = View->Controller()->TopRecordIndex(); I < Data->RecordCount() && Top < ARowsArea.Bottom; ++I) {
    auto Row = std::make_unique<TcxGridDataRowViewInfo>(FGridViewInfo, Data->Records(I));
    if (FGridViewInfo->IndicatorViewInfo()->IsVisible())
      Row->IndicatorItem = static_cast<TcxGridIndicatorRowItemViewInfo*>(FGridViewInfo->IndicatorViewInfo()->AddRowItem(Row.get()));
    Row->CalculateParams();
    int H = Row->CalculateHeight();
    Row->Calculate(ARowsArea.Left, Top, Width, H);
    Top += H;
    if (Top <= ARowsArea.Bottom) ++FVisibleCount;
    FItems.push_back(std::move(Row));
  }
  if (FVisibleCount == 0 && !FItems.empty()) FVisibleCount = 1;
}

TcxCustomGridHitTest* TcxGridRowsViewInfo::GetHitTest(TPoint P) {
  for (auto& Row : FItems)
    if (TcxCustomGridHitTest* H = Row->GetHitTest(P)) return H;
  return nullptr;
}

// ---------------------------------------------------------------- table view info

TcxGridTableViewInfo::TcxGridTableViewInfo(TcxCustomGridView* AGridView) : TcxCustomGridViewInfo(AGridView) {}

TcxGridTableViewInfo::~TcxGridTableViewInfo() { DestroyViewInfos(); }

TcxGridTableView* TcxGridTableViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridViewInfo::GridView());
}

void TcxGridTableViewInfo::CreateViewInfos() {
  FHeaderViewInfo = std::make_unique<TcxGridHeaderViewInfo>(this);
  FIndicatorViewInfo = std::make_unique<TcxGridIndicatorViewInfo>(this);
  FRecordsViewInfo = CreateRecordsViewInfo();
}

std::unique_ptr<TcxGridRowsViewInfo> TcxGridTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridRowsViewInfo>(this);
}

void TcxGridTableViewInfo::DestroyViewInfos() {
  FRecordsViewInfo.reset();
  FIndicatorViewInfo.reset();
  FHeaderViewInfo.reset();
  FDataWidth = 0;
}

int TcxGridTableViewInfo::DataWidth() {
  if (FDataWidth == 0) {
    FDataWidth = FHeaderViewInfo->CalculateWidth();
    if (FDataWidth == 0 && GridView()->OptionsView()->ColumnAutoWidth()) FDataWidth = FClientBounds.Width();
  }
  return FDataWidth;
}

TColor TcxGridTableViewInfo::GetGridLineColor() {
  TColor C = GridView()->OptionsView()->GridLineColor();
  return C == clGridDefault ? GridView()->LookAndFeelPainter()->DefaultGridLineColor() : C;
}

TcxBorders TcxGridTableViewInfo::GetCellBorders(bool AIsRight, bool AIsBottom) {
  (void)AIsBottom;
  switch (GridView()->OptionsView()->GridLines()) {
    case glBoth: return TcxBorders{bRight, bBottom};
    case glVertical: return TcxBorders{bRight};
    case glHorizontal: return AIsRight ? TcxBorders{bRight, bBottom} : TcxBorders{bBottom};
    default: return {};
  }
}

int TcxGridTableViewInfo::GetNonRecordsAreaHeight() { return FHeaderViewInfo ? FHeaderViewInfo->CalculateHeight() : 0; }

int TcxGridTableViewInfo::GetPageRecordCount() {
  int RowHeight = FRecordsViewInfo ? FRecordsViewInfo->DataRowHeight() : 0;
  if (RowHeight <= 0) return 0;
  return (Bounds.Height() - GetNonRecordsAreaHeight()) / RowHeight;
}

void TcxGridTableViewInfo::Calculate() {
  DestroyViewInfos();
  CreateViewInfos();
  int IndicatorWidth = FIndicatorViewInfo->CalculateWidth();
  int HeaderHeight = FHeaderViewInfo->CalculateHeight();
  FClientBounds = Bounds;
  FClientBounds.Left += IndicatorWidth;
  FClientBounds.Top += HeaderHeight;
  GridView()->Controller()->SetLeftPos(GridView()->Controller()->LeftPos());  // the columns may have narrowed
  int Left = FClientBounds.Left - GridView()->Controller()->LeftPos();
  FHeaderViewInfo->Calculate(Left, Bounds.Top, -1, HeaderHeight);
  FIndicatorViewInfo->Calculate(Bounds.Left, Bounds.Top, IndicatorWidth, Bounds.Height());
  FIndicatorViewInfo->CalculateHeader(Bounds.Top, HeaderHeight);
  TRect RowsArea = FClientBounds;
  RowsArea.Left = Left;
  FRecordsViewInfo->Calculate(RowsArea);
}

TcxCustomGridHitTest* TcxGridTableViewInfo::GetHitTest(int X, int Y) {
  TPoint P{X, Y};
  if (FIndicatorViewInfo && PtInRect(Bounds, P)) {
    if (TcxCustomGridHitTest* H = FIndicatorViewInfo->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FHeaderViewInfo->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FRecordsViewInfo->GetHitTest(P)) return H;
  }
  return TcxCustomGridViewInfo::GetHitTest(X, Y);
}

// ---------------------------------------------------------------- painter

TcxGridTableViewInfo* TcxGridTablePainter::ViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TcxCustomGridPainter::ViewInfo());
}

void TcxGridTablePainter::PaintContent() {
  if (!ViewInfo()->HeaderViewInfo()) return;
  TcxViewParams P;
  static_cast<TcxGridTableView*>(GridView())->Styles()->GetViewParams(vsBackground, nullptr, nullptr, P);
  ViewInfo()->SetBackgroundColor(P.Color);
  PaintBackground();
  DrawHeader();
  DrawRecords();
  DrawIndicator();
  DrawFocusRect();
}

void TcxGridTablePainter::DrawHeader() {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  if (!Header->IsVisible()) return;
  for (int I = 0; I < Header->Count(); ++I) Header->Items(I)->Paint();
}

void TcxGridTablePainter::DrawIndicator() {
  TcxGridIndicatorViewInfo* Indicator = ViewInfo()->IndicatorViewInfo();
  if (!Indicator->IsVisible()) return;
  for (int I = 0; I < Indicator->Count(); ++I) Indicator->Items(I)->Paint();
}

void TcxGridTablePainter::DrawRecords() {
  TcxGridRowsViewInfo* Rows = ViewInfo()->RecordsViewInfo();
  for (int I = 0; I < Rows->Count(); ++I) {
    TcxGridDataRowViewInfo* Row = Rows->Items(I);
    for (int C = 0; C < Row->CellCount(); ++C) Row->Cells(C)->Paint();
  }
}

void TcxGridTablePainter::DrawFocusRect() {
  auto* View = static_cast<TcxGridTableView*>(GridView());
  if (View->OptionsSelection()->HideFocusRect() || !View->IsControlFocused()) return;
  TcxCustomGridRecord* Record = View->Controller()->FocusedRecord();
  TcxGridDataRowViewInfo* Row = Record ? ViewInfo()->RecordsViewInfo()->FindRecord(Record) : nullptr;
  if (!Row) return;
  TRect R = Row->Bounds;
  if (View->OptionsSelection()->CellSelect())
    if (TcxGridDataCellViewInfo* Cell = Row->FindCell(View->Controller()->FocusedItem())) R = Cell->ContentBounds();
  Canvas()->DrawFocusRect(R);
}

// ---------------------------------------------------------------- controller

TcxGridTableView* TcxGridTableController::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableController::GridView());
}

TcxGridTableViewInfo* TcxGridTableController::ViewInfo() const { return GridView()->ViewInfo(); }

void TcxGridTableController::SetPressedColumn(TcxGridColumn* Value) {
  if (FPressedColumn == Value) return;
  FPressedColumn = Value;
  GridView()->ViewChanged();
}

int TcxGridTableController::VisibleRecordCount() {
  TcxGridRowsViewInfo* Rows = ViewInfo()->RecordsViewInfo();
  if (Rows && Rows->Count() > 0) return Rows->VisibleCount();
  return std::max(1, ViewInfo()->GetPageRecordCount());
}

void TcxGridTableController::SetLeftPos(int Value) {
  TcxGridTableViewInfo* Info = ViewInfo();
  int Max = 0;
  if (Info->HeaderViewInfo() && !GridView()->OptionsView()->ColumnAutoWidth())
    Max = std::max(0, Info->GetScrollableWidth() - Info->ClientBounds().Width());
  Value = std::clamp(Value, 0, Max);
  if (FLeftPos == Value) return;
  FLeftPos = Value;
  if (!Info->IsCalculating()) GridView()->LayoutChanged();
}

void TcxGridTableController::InitScrollBarsParameters() {
  TcxCustomGridTableController::InitScrollBarsParameters();
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Site() || !Info->HeaderViewInfo()) return;
  int DataWidth = Info->GetScrollableWidth();
  Site()->SetScrollBarInfo(sbHorizontal, 0, DataWidth - 1, 1, std::max(1, Info->ClientBounds().Width()), FLeftPos,
                           !GridView()->OptionsView()->ColumnAutoWidth(), true);
}

void TcxGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind == sbVertical) {
    TcxCustomGridTableController::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  int Page = std::max(1, ViewInfo()->ClientBounds().Width());
  switch (AScrollCode) {
    case scLineUp: SetLeftPos(FLeftPos - 20); break;
    case scLineDown: SetLeftPos(FLeftPos + 20); break;
    case scPageUp: SetLeftPos(FLeftPos - Page); break;
    case scPageDown: SetLeftPos(FLeftPos + Page); break;
    case scTrack:
    case scPosition: SetLeftPos(AScrollPos); break;
    default: break;
  }
  AScrollPos = FLeftPos;
}

void TcxGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomGridTableController::KeyDown(Key, Shift);
  // A focused cell scrolled out of sight comes back into view.
  if (Key == 0 && FocusedItem() && ViewInfo()->HeaderViewInfo()) {
    if (TcxGridColumnHeaderViewInfo* Cell = ViewInfo()->HeaderViewInfo()->FindItem(static_cast<TcxGridColumn*>(FocusedItem()))) {
      TRect C = ViewInfo()->ClientBounds();
      if (Cell->Bounds.Left < C.Left)
        SetLeftPos(FLeftPos - (C.Left - Cell->Bounds.Left));
      else if (Cell->Bounds.Right > C.Right)
        SetLeftPos(FLeftPos + std::min(Cell->Bounds.Right - C.Right, Cell->Bounds.Left - C.Left));
    }
  }
}

void TcxGridTableController::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomGridTableController::MouseMove(Shift, X, Y);
  if (FPressedColumn && Site() && !PointInDragThreshold(Site()->MouseDownPos(), X, Y)) {
    // Beyond the threshold a press becomes a column drag (not a click).
    auto* H = dynamic_cast<TcxGridColumnHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y));
    if (!H || H->Column != FPressedColumn) SetPressedColumn(nullptr);
  }
}

void TcxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomGridTableController::MouseUp(Button, Shift, X, Y);
  TcxGridColumn* Pressed = FPressedColumn;
  SetPressedColumn(nullptr);
  if (!Pressed || Button != mbLeft) return;
  auto* H = dynamic_cast<TcxGridColumnHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y));
  if (H && H->Column == Pressed) DoColumnHeaderClick(Pressed, Shift);
}

void TcxGridTableController::DoColumnHeaderClick(TcxGridColumn* AColumn, TShiftState AShift) {
  if (!GridView()->OptionsCustomize()->ColumnSorting || !AColumn->CanSort()) return;
  TcxDataSortOrder Order = AColumn->SortOrder();
  TcxDataSortOrder Next = Order == soAscending ? soDescending : soAscending;
  GridView()->BeginUpdate();
  try {
    if (AShift.Contains(ssCtrl))
      AColumn->SetSortOrder(soNone);
    else if (AShift.Contains(ssShift))
      AColumn->SetSortOrder(Next);
    else {
      if (Order == soNone || DataController()->GetItemSortingIndex(AColumn->Index()) != 0 ||
          [&] {
            for (int I = 0; I < GridView()->ColumnCount(); ++I)
              if (GridView()->Columns(I) != AColumn && GridView()->Columns(I)->SortOrder() != soNone) return true;
            return false;
          }())
        DataController()->ClearSorting(false);
      AColumn->SetSortOrder(Next);
    }
  } catch (...) {
    GridView()->EndUpdate();
    throw;
  }
  GridView()->EndUpdate();
}

// ---------------------------------------------------------------- the view

TcxGridTableView::TcxGridTableView(TComponent* AOwner) : TcxCustomGridTableView(AOwner) {}

void TcxGridTableView::AfterConstruction() { TcxCustomGridTableView::AfterConstruction(); }

void TcxGridTableView::CreateOptions() {
  TcxCustomGridTableView::CreateOptions();
  FOptionsCustomize = std::make_unique<TcxGridTableOptionsCustomize>(this);
}

TcxGridTableController* TcxGridTableView::Controller() const {
  return static_cast<TcxGridTableController*>(TcxCustomGridView::Controller());
}
TcxGridTableViewInfo* TcxGridTableView::ViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TcxCustomGridView::ViewInfo());
}
TcxGridTableOptionsView* TcxGridTableView::OptionsView() const {
  return static_cast<TcxGridTableOptionsView*>(TcxCustomGridView::OptionsView());
}
TcxGridTableViewStyles* TcxGridTableView::Styles() const {
  return static_cast<TcxGridTableViewStyles*>(TcxCustomGridView::Styles());
}
TcxGridColumn* TcxGridTableView::Columns(int Index) const { return static_cast<TcxGridColumn*>(Items(Index)); }
TcxGridColumn* TcxGridTableView::VisibleColumns(int Index) const { return static_cast<TcxGridColumn*>(VisibleItems(Index)); }
TcxGridColumn* TcxGridTableView::CreateColumn() { return static_cast<TcxGridColumn*>(CreateItem()); }

bool TcxGridTableView::SizeDependsOnWidth() { return OptionsView()->ColumnAutoWidth(); }

std::unique_ptr<TcxCustomGridController> TcxGridTableView::CreateController() {
  return std::make_unique<TcxGridTableController>(this);
}
std::unique_ptr<TcxCustomGridPainter> TcxGridTableView::CreatePainter() { return std::make_unique<TcxGridTablePainter>(this); }
std::unique_ptr<TcxCustomGridViewInfo> TcxGridTableView::CreateViewInfo() {
  return std::make_unique<TcxGridTableViewInfo>(this);
}
std::unique_ptr<TcxCustomGridOptionsView> TcxGridTableView::CreateOptionsView() {
  return std::make_unique<TcxGridTableOptionsView>(this);
}
std::unique_ptr<TcxCustomGridViewStyles> TcxGridTableView::CreateStyles() {
  return std::make_unique<TcxGridTableViewStyles>(this);
}
TcxCustomGridTableItem* TcxGridTableView::NewItem() { return new TcxGridColumn(this); }
