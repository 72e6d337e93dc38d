#include "suite/grid/cxGridTableView.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "suite/data/cxDataSummary.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxListBox.h"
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

TAlignment TcxGridColumn::FooterAlignmentHorz() {
  return FFooterAlignmentHorzAssigned ? FFooterAlignmentHorz : GetCellAlignment();
}

void TcxGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  if (FFooterAlignmentHorzAssigned && FFooterAlignmentHorz == Value) return;
  FFooterAlignmentHorz = Value;
  FFooterAlignmentHorzAssigned = true;
  Changed(false);
}

void TcxGridColumn::SetFooterStyle(TcxStyle* Value) {
  if (FFooterStyle == Value) return;
  FFooterStyle = Value;
  Changed(false);
}

void TcxGridColumn::GetCellParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) {
  GridView()->Styles()->GetDataCellParams(ARecord, this, AParams);
}

bool TcxGridColumn::GetStoredProperties(std::vector<String>& AList) {
  TcxCustomGridTableItem::GetStoredProperties(AList);
  for (const char* Name : {"GroupIndex", "Width"}) AList.push_back(Name);
  return true;
}

Variant TcxGridColumn::GetStoredPropertyValue(const String& AName) {
  if (AName == "GroupIndex") return Variant(std::int32_t(GroupIndex()));
  if (AName == "Width") return Variant(std::int32_t(Width()));
  return TcxCustomGridTableItem::GetStoredPropertyValue(AName);
}

void TcxGridColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AValue.IsNull()) return;
  if (AName == "GroupIndex") SetGroupIndex(AValue.AsInteger());
  else if (AName == "Width") SetWidth(AValue.AsInteger());
  else TcxCustomGridTableItem::SetStoredPropertyValue(AName, AValue);
}

TRect TcxGridColumn::GetFocusedCellEditBounds() {
  TcxGridTableView* View = GridView();
  if (!View->ViewInfo() || !View->ViewInfo()->RecordsViewInfo() || View->Controller()->FocusedRecordIndex() < 0)
    return TRect();
  TcxGridDataRowViewInfo* Row = View->ViewInfo()->RecordsViewInfo()->FindRecord(View->Controller()->FocusedRecord());
  TcxGridDataCellViewInfo* Cell = Row ? Row->FindCell(this) : nullptr;
  if (!Cell) return TRect();
  TRect R = Cell->ContentBounds();
  // A cell cut by the right edge of the rows keeps the editor inside them.
  const TRect& Area = View->ViewInfo()->RecordsViewInfo()->Bounds;
  if (R.Right > Area.Right) R.Right = Area.Right;
  return R;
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
void TcxGridTableOptionsView::SetFooter(bool Value) {
  if (FFooter == Value) return;
  FFooter = Value;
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
    case vsFooter:
      AParams.Color = P->DefaultFooterColor();
      AParams.TextColor = P->DefaultFooterTextColor();
      break;
    case vsFilterBox:
      AParams.Color = P->DefaultFilterBoxColor();
      AParams.TextColor = P->DefaultFilterBoxTextColor();
      break;
    case vsGroup:
      AParams.Color = P->DefaultGroupColor();
      AParams.TextColor = P->DefaultGroupTextColor();
      break;
    case vsGroupByBox:
      AParams.Color = P->DefaultGroupByBoxColor();
      AParams.TextColor = P->DefaultGroupByBoxTextColor();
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

void TcxGridTableViewStyles::GetFooterParams(TcxGridColumn* AColumn, TcxViewParams& AParams) {
  GetViewParams(vsFooter, AColumn, AColumn ? AColumn->FooterStyle() : nullptr, AParams);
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
    if (V->HasFilterButton()) {
      TcxGridTableController* C = V->GridView()->Controller();
      bool Open = C->HasFilterPopup() && C->FilterPopup()->IsVisible() && C->FilterPopup()->Column() == V->Column();
      bool Filtered = V->GridView()->DataController()->Filter()->FindItemByItemLink(V->Column()) != nullptr;
      P->DrawFilterDropDownButton(Canvas(), V->FilterButtonBounds(), Open ? cxbsPressed : cxbsNormal, Filtered);
    }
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
    if (!Done && !DrawThroughEditor(V)) DrawContent();
    DrawBorders();
  }

private:
  // Editors that show the value as something other than text (a check box) paint it the
  // way their in-place editor would, in the cell's colours.
  bool DrawThroughEditor(TcxGridDataCellViewInfo* V) {
    TcxCustomEditProperties* P = V->Item()->GetProperties();
    if (dynamic_cast<TcxCustomCheckBoxProperties*>(P) == nullptr) return false;
    DrawBackground();
    auto Style = TcxContainerStyle::Create(P->GetStyleClass(), nullptr, false);
    if (V->Params.Font) Style->SetFont(V->Params.Font);
    Style->SetColor(V->Params.Color);
    auto ViewData = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    std::unique_ptr<TcxCustomEditViewInfo> Info{CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass())};
    ViewData->Calculate(Canvas(), V->ContentBounds(), TPoint{-10000, -10000}, 0, {}, Info.get(), false);
    ViewData->CalculateValueDependentInfo(Canvas(), V->GridRecord()->Values(V->Item()->Index()), Info.get());
    Info->Paint(Canvas());
    return true;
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

bool TcxGridColumnHeaderViewInfo::HasFilterButton() const {
  return FColumn->GridView()->OptionsCustomize()->ColumnFiltering && FColumn->Options().Filtering;
}

TRect TcxGridColumnHeaderViewInfo::FilterButtonBounds() {
  if (!HasFilterButton()) return TRect();
  TRect Content = ContentBounds();
  int W = GridView()->LookAndFeelPainter()->FilterButtonSize().cx;
  return Rect(std::max(Content.Left, Content.Right - W), Content.Top, Content.Right, Content.Bottom);
}

TRect TcxGridColumnHeaderViewInfo::SortingMarkBounds() {
  TSize S = GridView()->LookAndFeelPainter()->SortArrowSize();
  TRect Content = TcxCustomGridCellViewInfo::TextAreaBounds();
  TRect R;
  R.Right = HasFilterButton() ? FilterButtonBounds().Left - 2 : Content.Right;
  R.Left = R.Right - S.cx;
  R.Top = Content.Top + (Content.Height() - S.cy) / 2;
  R.Bottom = R.Top + S.cy;
  return R;
}

TRect TcxGridColumnHeaderViewInfo::TextAreaBounds() {
  TRect R = TcxCustomGridCellViewInfo::TextAreaBounds();
  if (HasSortingMark())
    R.Right = SortingMarkBounds().Left - 2;
  else if (HasFilterButton())
    R.Right = FilterButtonBounds().Left - 2;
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
  if (ContainerKind() == cckHeader && PtInRect(FilterButtonBounds(), P)) {
    auto* H = GridHitTests().Instance<TcxGridColumnHeaderFilterButtonHitTest>(P);
    H->GridView = GridView();
    H->Column = FColumn;
    H->ColumnContainerKind = cckHeader;
    return H;
  }
  auto* H = GridHitTests().Instance<TcxGridColumnHeaderHitTest>(P);
  H->GridView = GridView();
  H->Column = FColumn;
  H->ColumnContainerKind = ContainerKind();
  return H;
}

bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState) {
  // The second press of two quick clicks presses the header as well: every click on a
  // header is a click, so each one sorts.
  if (AButton != mbLeft) return false;
  TcxGridTableView* View = GridView();
  if (dynamic_cast<TcxGridColumnHeaderFilterButtonHitTest*>(AHitTest)) {
    View->Controller()->FilterPopup()->PopupFor(FColumn);
    return true;
  }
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
  Calculator.TotalWidth = GridViewInfo()->ClientBounds().Width() - GridViewInfo()->GroupIndent();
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

// ---------------------------------------------------------------- group-by box

namespace {
class TcxGridGroupByBoxPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
    Canvas()->SetBrushColor(V->Params.Color);
    Canvas()->FillRect(V->Bounds);
    if (V->Count() == 0) {
      TRect R = V->Bounds;
      R.Left += 8;
      Canvas()->Brush()->SetStyle(bsClear);
      if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
      Canvas()->Font()->SetColor(V->Params.TextColor);
      Canvas()->DrawText(V->Text, R, cxtfLeft | cxtfVCenter | cxtfSingleLine);
      Canvas()->Brush()->SetStyle(bsSolid);
    }
    for (int I = 0; I < V->Count(); ++I) V->Items(I)->Paint();
    // An L-shaped line leads from each grouped header down to the next one.
    Canvas()->SetBrushColor(clBtnText);
    for (int I = 0; I + 1 < V->Count(); ++I)
      for (int Part = 0; Part < 2; ++Part) Canvas()->FillRect(V->GetConnectorBounds(I, Part));
  }
};
}  // namespace

int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateWidth() {
  CalculateParams();
  TcxCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->SetFont(Params.Font);
  // Wide enough for the whole caption beside the sorting mark and the filter button.
  int Width = Canvas->TextWidth(Column()->Caption()) + 2 * 6;
  if (HasSortingMark()) Width += SortingMarkBounds().Width() + 2;
  if (HasFilterButton()) Width += GridView()->LookAndFeelPainter()->FilterButtonSize().cx + 2;
  return Width;
}

TcxGridGroupByBoxViewInfo::TcxGridGroupByBoxViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridTableCellViewInfo(AGridViewInfo) {
  TcxGridTableView* View = GridView();
  TcxDataControllerGroups* Groups = View->DataController()->Groups();
  for (int L = 0; L < Groups->GetLevelCount(); ++L) {
    int Index = Groups->GetGroupingItemIndex(L);
    if (Index >= 0 && Index < View->ColumnCount())
      FItems.push_back(std::make_unique<TcxGridGroupByBoxColumnHeaderViewInfo>(AGridViewInfo, View->Columns(Index)));
  }
}

bool TcxGridGroupByBoxViewInfo::IsVisible() { return GridView()->OptionsView()->GroupByBox(); }

int TcxGridGroupByBoxViewInfo::ItemHeight() { return GridViewInfo()->HeaderViewInfo()->ItemHeight(); }

int TcxGridGroupByBoxViewInfo::TextRowHeight() {
  CalculateParams();
  TcxCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->SetFont(Params.Font);
  return Canvas->TextHeight("Qq") + 4 + 2;
}

int TcxGridGroupByBoxViewInfo::CalculateHeight() {
  if (!IsVisible()) return 0;
  if (FItems.empty()) return TextRowHeight() + 16;
  // Each grouped header sits half a header lower than the one before it, with an 8-pixel
  // margin above the first and below the last.
  int H = ItemHeight();
  return GetRowStep() * (Count() + 1) + H % 2 + 16;
}

void TcxGridGroupByBoxViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int X = Bounds.Left + 6, Y = Bounds.Top + 8, H = ItemHeight();
  for (auto& Item : FItems) {
    int W = Item->CalculateWidth();
    Item->Calculate(X, Y, W, H);
    Y += GetRowStep();
    X += W + 4;
  }
}

TRect TcxGridGroupByBoxViewInfo::GetConnectorBounds(int AIndex, int APart) {
  TRect Cell = Items(AIndex)->Bounds;
  if (APart == 0) return Rect(Cell.Right - 8, Cell.Bottom, Cell.Right - 7, Cell.Bottom + 4);
  return Rect(Cell.Right - 8, Cell.Bottom + 3, Cell.Right + 4, Cell.Bottom + 4);
}

String TcxGridGroupByBoxViewInfo::GetText() {
  return FItems.empty() ? cxLoadResourceString(&scxGridGroupByBoxCaption) : String();
}

void TcxGridGroupByBoxViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsGroupByBox, nullptr, nullptr, AParams);
}

TcxCustomGridHitTest* TcxGridGroupByBoxViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridGroupByBoxViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridGroupByBoxHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupByBoxViewInfo::CreatePainter() {
  return std::make_unique<TcxGridGroupByBoxPainter>(GetCanvas(), this);
}

// ---------------------------------------------------------------- filter box

namespace {
class TcxGridFilterButtonPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridFilterButtonViewInfo*>(ViewInfo());
    TcxCustomLookAndFeelPainterClass P = V->GridView()->LookAndFeelPainter();
    TcxButtonState State = V->IsPressed() ? cxbsPressed : cxbsNormal;
    switch (V->Kind()) {
      case fbkClose: P->DrawCloseButton(Canvas(), V->Bounds, State); break;
      case fbkActivate:
        P->DrawCheckButton(Canvas(), V->Bounds, State, V->GridView()->DataController()->Filter()->Active());
        break;
      case fbkCustomize: P->DrawButton(Canvas(), V->Bounds, V->Text, State); break;
    }
  }
};

class TcxGridFilterPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridFilterViewInfo*>(ViewInfo());
    Canvas()->SetBrushColor(V->Params.Color);
    Canvas()->FillRect(V->Bounds);
    Canvas()->Brush()->SetStyle(bsClear);
    if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
    Canvas()->Font()->SetColor(V->Params.TextColor);
    Canvas()->DrawText(V->Text, V->TextAreaBounds(), cxtfLeft | cxtfVCenter | cxtfSingleLine | cxtfEndEllipsis);
    Canvas()->Brush()->SetStyle(bsSolid);
    for (int I = 0; I < V->Count(); ++I)
      if (V->Buttons(I)->IsVisible()) V->Buttons(I)->Paint();
  }
};
}  // namespace

TcxGridFilterButtonViewInfo::TcxGridFilterButtonViewInfo(TcxGridFilterViewInfo* AFilterViewInfo,
                                                         TcxGridFilterButtonKind AKind)
    : TcxGridTableCellViewInfo(AFilterViewInfo->GridViewInfo()), FFilterViewInfo(AFilterViewInfo), FKind(AKind) {}

bool TcxGridFilterButtonViewInfo::IsVisible() {
  if (FKind == fbkCustomize) return GridView()->Filtering()->CustomizeDialog();
  return !GridView()->DataController()->Filter()->IsEmpty();
}

int TcxGridFilterButtonViewInfo::CalculateHeight() {
  TcxCustomLookAndFeelPainterClass P = GridView()->LookAndFeelPainter();
  switch (FKind) {
    case fbkClose: return P->CloseButtonSize().cy;
    case fbkActivate: return P->CheckButtonSize().cy;
    default: {
      TcxViewParams Params;
      FFilterViewInfo->GetViewParams(Params);
      if (Params.Font) GetCanvas()->SetFont(Params.Font);
      return 2 * P->ButtonBorderWidth(cxbsNormal) + GetCanvas()->TextHeight(GetText()) + 4 + 2 * P->ButtonTextMargin();
    }
  }
}

int TcxGridFilterButtonViewInfo::CalculateWidth() {
  TcxCustomLookAndFeelPainterClass P = GridView()->LookAndFeelPainter();
  switch (FKind) {
    case fbkClose: return P->CloseButtonSize().cx;
    case fbkActivate: return P->CheckButtonSize().cx;
    default: {
      TcxViewParams Params;
      FFilterViewInfo->GetViewParams(Params);
      if (Params.Font) GetCanvas()->SetFont(Params.Font);
      return 2 * P->ButtonBorderWidth(cxbsNormal) + GetCanvas()->TextWidth(GetText()) + 4 + 2 * P->ButtonTextMargin();
    }
  }
}

String TcxGridFilterButtonViewInfo::GetText() {
  return FKind == fbkCustomize ? cxLoadResourceString(&scxGridFilterCustomizeButtonCaption) : String();
}

bool TcxGridFilterButtonViewInfo::IsPressed() { return GridView()->Controller()->IsFilterButtonPressed(FKind); }

void TcxGridFilterButtonViewInfo::Click() {
  TcxGridTableView* View = GridView();
  TcxDataFilterCriteria* Filter = View->DataController()->Filter();
  switch (FKind) {
    case fbkClose: Filter->Clear(); break;
    case fbkActivate: Filter->SetActive(!Filter->Active()); break;
    case fbkCustomize: View->Filtering()->RunCustomizeDialog(); break;
  }
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterButtonViewInfo::CreatePainter() {
  return std::make_unique<TcxGridFilterButtonPainter>(GetCanvas(), this);
}

TcxCustomGridHitTest* TcxGridFilterButtonViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFilterButtonHitTest>(P);
  H->GridView = GridView();
  H->Kind = FKind;
  return H;
}

bool TcxGridFilterButtonViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest, (void)AShift;
  if (AButton != mbLeft) return false;
  GridView()->Controller()->SetPressedFilterButton(true, FKind);
  return true;
}

TcxGridFilterViewInfo::TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridTableCellViewInfo(AGridViewInfo) {
  for (TcxGridFilterButtonKind K : {fbkClose, fbkActivate, fbkCustomize})
    FButtons.push_back(std::make_unique<TcxGridFilterButtonViewInfo>(this, K));
}

bool TcxGridFilterViewInfo::IsVisible() {
  switch (GridView()->Filtering()->Visible()) {
    case fvAlways: return true;
    case fvNonEmpty: return !GridView()->DataController()->Filter()->IsEmpty();
    default: return false;
  }
}

int TcxGridFilterViewInfo::ButtonsWidth(bool ARight) {
  int W = 0;
  for (auto& B : FButtons)
    if (B->IsVisible() && B->AlignRight() == ARight) W += B->CalculateWidth() + 4;
  return W != 0 ? W + 4 : 0;
}

int TcxGridFilterViewInfo::CalculateHeight() {
  if (!IsVisible()) return 0;
  TcxViewParams P;
  GetViewParams(P);
  if (P.Font) GetCanvas()->SetFont(P.Font);
  int Buttons = 0;
  for (auto& B : FButtons)
    if (B->IsVisible()) Buttons = std::max(Buttons, B->CalculateHeight());
  if (Buttons) Buttons += 8;
  return std::max(GetCanvas()->TextHeight("Qq") + 4 + 6, Buttons);
}

void TcxGridFilterViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int Left = Bounds.Left + 4, Right = Bounds.Right - 4;
  for (auto& B : FButtons) {
    if (!B->IsVisible()) continue;
    int W = B->CalculateWidth(), H = B->CalculateHeight();
    int X = B->AlignRight() ? Right - W : Left;
    int Top = (Bounds.Top + Bounds.Bottom - H + 1) / 2;
    B->Calculate(X, Top, W, H);
    if (B->AlignRight())
      Right = X - 4;
    else
      Left = X + W + 4;
  }
}

TRect TcxGridFilterViewInfo::TextAreaBounds() {
  TRect R = ContentBounds();
  R = Rect(R.Left + 2 + ButtonsWidth(false) + 3, R.Top + 2, R.Right - 2 - ButtonsWidth(true) - 3, R.Bottom - 2);
  return R;
}

String TcxGridFilterViewInfo::GetText() {
  String Text = GridView()->DataController()->Filter()->FilterText();
  return Text.empty() ? cxLoadResourceString(&scxGridFilterIsEmpty) : Text;
}

void TcxGridFilterViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsFilterBox, nullptr, nullptr, AParams);
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  for (auto& B : FButtons)
    if (B->IsVisible())
      if (TcxCustomGridHitTest* H = B->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFilterHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterViewInfo::CreatePainter() {
  return std::make_unique<TcxGridFilterPainter>(GetCanvas(), this);
}

// ---------------------------------------------------------------- footer

namespace {
class TcxGridFooterCellPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridFooterCellViewInfo*>(ViewInfo());
    if (!V->HasSummary()) return;
    TcxCustomLookAndFeelPainterClass P = V->GridView()->LookAndFeelPainter();
    P->DrawFooterCell(Canvas(), V->Bounds, V->AlignmentHorz, V->AlignmentVert, false, V->Text, V->Params.Font,
                      V->Params.TextColor, V->Params.Color);
    P->DrawFooterCellBorder(Canvas(), V->Bounds);
  }
};

class TcxGridFooterPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridFooterViewInfo*>(ViewInfo());
    TcxCustomLookAndFeelPainterClass P = V->GridView()->LookAndFeelPainter();
    TRect Body = V->Bounds;
    Body.Top += V->SeparatorWidth();
    Canvas()->SetBrushColor(V->Params.Color);
    Canvas()->FillRect(Body);
    P->DrawFooterSeparator(Canvas(), V->SeparatorBounds());
    P->DrawFooterPanelBorder(Canvas(), Body);
    for (int I = 0; I < V->Count(); ++I) V->Items(I)->Paint();
  }
};
}  // namespace

int TcxGridFooterCellViewInfo::GetSummaryItemIndex() {
  TcxCustomDataController* DC = GridView()->DataController();
  return DC->Summary()->FooterSummaryItems()->IndexOfItemLink(FColumn);
}

void TcxGridFooterCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int Offset = GridView()->LookAndFeelPainter()->FooterCellOffset();
  Bounds = Rect(Bounds.Left + Offset, Bounds.Top + Offset, Bounds.Right - Offset, Bounds.Bottom - Offset);
}

int TcxGridFooterCellViewInfo::CalculateHeight() {
  // Footer cells never wrap: the height of one line of "Qq".
  TcxViewParams P;
  GetViewParams(P);
  TcxCanvas* Canvas = GetCanvas();
  if (P.Font) Canvas->SetFont(P.Font);
  return Canvas->TextHeight("Qq") + 4 + 2 * GridView()->LookAndFeelPainter()->FooterCellBorderWidth();
}

String TcxGridFooterCellViewInfo::GetText() {
  int Index = GetSummaryItemIndex();
  return Index < 0 ? String() : GridView()->DataController()->Summary()->GetFooterSummaryText(Index);
}

void TcxGridFooterCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(FColumn, AParams);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterCellViewInfo::CreatePainter() {
  return std::make_unique<TcxGridFooterCellPainter>(GetCanvas(), this);
}

TcxCustomGridHitTest* TcxGridFooterCellViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFooterCellHitTest>(P);
  H->GridView = GridView();
  H->Column = FColumn;
  return H;
}

TcxGridFooterViewInfo::TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridTableCellViewInfo(AGridViewInfo) {
  TcxGridTableView* View = GridView();
  for (int I = 0; I < View->VisibleColumnCount(); ++I)
    FItems.push_back(std::make_unique<TcxGridFooterCellViewInfo>(AGridViewInfo, View->VisibleColumns(I)));
}

bool TcxGridFooterViewInfo::IsVisible() { return GridView()->OptionsView()->Footer(); }

TRect TcxGridFooterViewInfo::SeparatorBounds() const {
  return Rect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + SeparatorWidth());
}

int TcxGridFooterViewInfo::ItemHeight() {
  if (FItemHeight >= 0) return FItemHeight;
  int H = 0;
  for (auto& Item : FItems)
    if (Item->HasSummary()) H = std::max(H, Item->CalculateHeight());
  if (H == 0) {
    // No summaries: the height one line of the footer's font would take.
    TcxViewParams P;
    GetViewParams(P);
    TcxCanvas* Canvas = GetCanvas();
    if (P.Font) Canvas->SetFont(P.Font);
    H = Canvas->TextHeight("Qq") + 4 + 2 * GridView()->LookAndFeelPainter()->FooterCellBorderWidth();
  }
  FItemHeight = H + 2 * GridView()->LookAndFeelPainter()->FooterCellOffset();
  return FItemHeight;
}

int TcxGridFooterViewInfo::CalculateHeight() {
  if (!IsVisible()) return 0;
  int Border = GridView()->LookAndFeelPainter()->FooterPanelBorderWidth();
  return ItemHeight() + 2 * Border + SeparatorWidth();
}

void TcxGridFooterViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int Border = GridView()->LookAndFeelPainter()->FooterPanelBorderWidth();
  TRect Items = Rect(Bounds.Left + Border, Bounds.Top + SeparatorWidth() + Border, Bounds.Right - Border,
                     Bounds.Bottom - Border);
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  for (int I = 0; I < Count(); ++I) {
    // Each cell lies under its header cell, inside the footer's borders at the outer columns.
    TRect R = Header->Items(I)->Bounds;
    int Left = std::max(R.Left, Items.Left), Right = std::min(R.Right, Items.Right);
    FItems[size_t(I)]->Calculate(Left, Items.Top, std::max(0, Right - Left), Items.Height());
  }
}

void TcxGridFooterViewInfo::GetViewParams(TcxViewParams& AParams) { GridView()->Styles()->GetFooterParams(nullptr, AParams); }

TcxCustomGridHitTest* TcxGridFooterViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridFooterViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFooterHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterViewInfo::CreatePainter() {
  return std::make_unique<TcxGridFooterPainter>(GetCanvas(), this);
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

String TcxGridDataCellViewInfo::GetText() {
  // An editor that formats the value itself (a currency editor with its display format)
  // gives the text; otherwise the bound field's own text is shown.
  TcxCustomEditProperties* P = FItem->GetProperties();
  if (P != nullptr && P->UsesDisplayFormatting(false) == 0 && dynamic_cast<TcxCustomCheckBoxProperties*>(P) == nullptr)
    return P->GetDisplayText(GridRecord()->Values(FItem->Index()));
  return GridRecord()->DisplayTexts(FItem->Index());
}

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
  bool WasFocusedCell = Focused();
  bool RecordWasFocused = GridRecord()->Focused();
  if (AButton == mbLeft || AButton == mbRight) {
    int Row = GridRecord()->Index();
    GridRecord()->SetFocused(true);
    if (Watch) FItem->SetFocused(true);
    if (Watch && AButton == mbLeft && !AShift.Contains(ssDouble)) View->Controller()->MultiSelectMouseDown(Row, AShift);
  }
  // A plain click on the focused cell of a record already focused edits it: at once with
  // ImmediateEditor, else once the double-click time has passed without a second click.
  if (Watch && AButton == mbLeft && WasFocusedCell && RecordWasFocused && !AShift.Contains(ssShift) &&
      !AShift.Contains(ssCtrl) && FItem->Focused()) {
    TcxGridEditingController* EC = View->Controller()->EditingController();
    if (View->OptionsBehavior()->ImmediateEditor) {
      TPoint P = View->GetSite()->ClientToScreen(AHitTest->Pos);
      EC->ShowEditByMouse(FItem, AShift, P.X, P.Y);
    } else if (!AShift.Contains(ssDouble)) {
      EC->StartEditByTimer(FItem);
    } else {
      EC->StopEditTimer();
    }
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
  if (!ARecord->IsData()) return;  // a group row has no cells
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

TRect TcxGridDataRowViewInfo::ExpandButtonBounds() {
  if (!IsGroup()) return TRect();
  int Indent = GridViewInfo()->LevelIndent(), Size = 9;
  int Left = Bounds.Left + (Indent - Size) / 2, Top = Bounds.Top + (Bounds.Height() - Size) / 2;
  return Rect(Left, Top, Left + Size, Top + Size);
}

String TcxGridDataRowViewInfo::GetText() { return IsGroup() ? FRecord->GroupText() : String(); }

void TcxGridDataRowViewInfo::GetViewParams(TcxViewParams& AParams) {
  if (!IsGroup()) return;
  bool Marked = FRecord->Focused() && GridView()->IsControlFocused();
  GridView()->Styles()->GetViewParams(Marked ? vsSelection : vsGroup, FRecord, nullptr, AParams);
}

bool TcxGridDataRowViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (!IsGroup() || AButton != mbLeft) return false;
  TcxCustomGridRecord* Record = FRecord;  // this row goes with a new layout
  bool OnButton = PtInRect(ExpandButtonBounds(), AHitTest->Pos);
  Record->SetFocused(true);
  if (OnButton || AShift.Contains(ssDouble)) Record->SetExpanded(!Record->Expanded());
  return true;
}

void TcxGridDataRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  if (IsGroup()) {
    // A group row starts in the indent of its level and reaches the right of the data.
    int Shift = FRecord->Level() * GridViewInfo()->LevelIndent();
    ALeftBound += Shift;
    if (AWidth >= 0) AWidth -= Shift;
  }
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
  TcxGridRecordHitTest* H = PtInRect(ExpandButtonBounds(), P)
                                ? static_cast<TcxGridRecordHitTest*>(GridHitTests().Instance<TcxGridExpandButtonHitTest>(P))
                                : GridHitTests().Instance<TcxGridRecordHitTest>(P);
  H->GridView = GridView();
  H->GridRecord = FRecord;
  return H;
}

namespace {
class TcxGridGroupRowPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridDataRowViewInfo*>(ViewInfo());
    Canvas()->SetBrushColor(V->Params.Color);
    Canvas()->FillRect(V->Bounds);
    TRect Button = V->ExpandButtonBounds();
    V->GridView()->LookAndFeelPainter()->DrawSmallExpandBox(Canvas(), Button, V->GridRecord()->Expanded(),
                                                            V->GridViewInfo()->GetGridLineColor());
    TRect Text = V->Bounds;
    Text.Left = Button.Right + 6;
    Canvas()->Brush()->SetStyle(bsClear);
    if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
    Canvas()->Font()->SetColor(V->Params.TextColor);
    Canvas()->DrawText(V->Text, Text, cxtfLeft | cxtfVCenter | cxtfSingleLine);
    Canvas()->Brush()->SetStyle(bsSolid);
    // The line under the group row.
    Canvas()->SetBrushColor(V->GridViewInfo()->GetGridLineColor());
    Canvas()->FillRect(Rect(V->Bounds.Left, V->Bounds.Bottom - 1, V->Bounds.Right, V->Bounds.Bottom));
  }
};
}  // namespace

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataRowViewInfo::CreatePainter() {
  if (IsGroup()) return std::make_unique<TcxGridGroupRowPainter>(GetCanvas(), this);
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
  // The tallest editor of the visible columns in the content font.
  H = 0;
  for (int I = 0; I < View->VisibleColumnCount(); ++I)
    H = std::max(H, View->VisibleColumns(I)->CalculateDefaultCellHeight(Canvas, P.Font ? P.Font : Canvas->Font()));
  if (H == 0) H = Canvas->FontHeight(P.Font ? P.Font : Canvas->Font()) + 4;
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
  int Width = FGridViewInfo->DataWidth() + FGridViewInfo->GroupIndent();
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
  FFooterViewInfo = std::make_unique<TcxGridFooterViewInfo>(this);
  FGroupByBoxViewInfo = std::make_unique<TcxGridGroupByBoxViewInfo>(this);
  FFilterViewInfo = std::make_unique<TcxGridFilterViewInfo>(this);
}

std::unique_ptr<TcxGridRowsViewInfo> TcxGridTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridRowsViewInfo>(this);
}

int TcxGridTableViewInfo::LevelIndent() { return 16; }

int TcxGridTableViewInfo::GroupIndent() {
  return GridView()->DataController()->Groups()->GetLevelCount() * LevelIndent();
}

void TcxGridTableViewInfo::DestroyViewInfos() {
  FFilterViewInfo.reset();
  FGroupByBoxViewInfo.reset();
  FFooterViewInfo.reset();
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

int TcxGridTableViewInfo::GetNonRecordsAreaHeight() {
  return (FGroupByBoxViewInfo ? FGroupByBoxViewInfo->CalculateHeight() : 0) +
         (FFilterViewInfo ? FFilterViewInfo->CalculateHeight() : 0) +
         (FHeaderViewInfo ? FHeaderViewInfo->CalculateHeight() : 0) +
         (FFooterViewInfo ? FFooterViewInfo->CalculateHeight() : 0);
}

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
  int BoxHeight = FGroupByBoxViewInfo->CalculateHeight();
  FClientBounds = Bounds;
  FClientBounds.Left += IndicatorWidth;
  FClientBounds.Top += BoxHeight + HeaderHeight;
  if (BoxHeight > 0) FGroupByBoxViewInfo->Calculate(Bounds.Left, Bounds.Top, Bounds.Width(), BoxHeight);
  GridView()->Controller()->SetLeftPos(GridView()->Controller()->LeftPos());  // the columns may have narrowed
  // The data cells start right of one indent per grouping level.
  int RowsLeft = FClientBounds.Left - GridView()->Controller()->LeftPos();
  int Left = RowsLeft + GroupIndent();
  int Top = Bounds.Top + BoxHeight;
  FHeaderViewInfo->Calculate(Left, Top, -1, HeaderHeight);
  int FilterHeight = FFilterViewInfo->CalculateHeight();
  FIndicatorViewInfo->Calculate(Bounds.Left, Top, IndicatorWidth, Bounds.Bottom - FilterHeight - Top);
  FIndicatorViewInfo->CalculateHeader(Top, HeaderHeight);
  TRect RowsArea = FClientBounds;
  RowsArea.Left = RowsLeft;
  // The filter box keeps the bottom of the view, the footer the strip above it; the rows
  // take what is left.
  if (FilterHeight > 0) {
    FFilterViewInfo->Calculate(Bounds.Left, Bounds.Bottom - FilterHeight, Bounds.Width(), FilterHeight);
    RowsArea.Bottom -= FilterHeight;
  }
  int FooterHeight = FFooterViewInfo->CalculateHeight();
  RowsArea.Bottom -= FooterHeight;
  if (FooterHeight > 0) {
    TRect HeaderBounds = FHeaderViewInfo->Bounds;
    FFooterViewInfo->Calculate(HeaderBounds.Left, RowsArea.Bottom, HeaderBounds.Width(), FooterHeight);
  }
  FRecordsViewInfo->Calculate(RowsArea);
}

TcxCustomGridHitTest* TcxGridTableViewInfo::GetHitTest(int X, int Y) {
  TPoint P{X, Y};
  if (FIndicatorViewInfo && PtInRect(Bounds, P)) {
    // The boxes span the view's width, over the indicator's column.
    if (TcxCustomGridHitTest* H = FFilterViewInfo->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FGroupByBoxViewInfo->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FIndicatorViewInfo->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FHeaderViewInfo->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FFooterViewInfo->GetHitTest(P)) return H;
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
  DrawGroupByBox();
  DrawHeader();
  DrawRecords();
  DrawFooter();
  DrawIndicator();
  DrawFilterBox();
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
    if (Row->IsGroup()) Row->Paint();
    for (int C = 0; C < Row->CellCount(); ++C) Row->Cells(C)->Paint();
  }
}

void TcxGridTablePainter::DrawFilterBox() {
  TcxGridFilterViewInfo* Filter = ViewInfo()->FilterViewInfo();
  if (Filter->IsVisible()) Filter->Paint();
}

void TcxGridTablePainter::DrawGroupByBox() {
  TcxGridGroupByBoxViewInfo* Box = ViewInfo()->GroupByBoxViewInfo();
  if (Box->IsVisible()) Box->Paint();
}

void TcxGridTablePainter::DrawFooter() {
  TcxGridFooterViewInfo* Footer = ViewInfo()->FooterViewInfo();
  if (Footer->IsVisible()) Footer->Paint();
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

TcxGridTableController::~TcxGridTableController() { delete FFilterPopup; }

TcxGridFilterPopup* TcxGridTableController::FilterPopup() {
  if (!FFilterPopup) {
    FFilterPopup = new TcxGridFilterPopup(GridView());
    FFilterPopup->AfterConstruction();
  }
  return FFilterPopup;
}

// ---------------------------------------------------------------- column filter drop-down

TcxGridFilterPopup::TcxGridFilterPopup(TcxGridTableView* AGridView)
    : TcxCustomPopupWindow(AGridView->GetSite()), FGridView(AGridView) {
  SetHorzAnchor(phaRight);
  SetCaptureFocus(true);
  SetTopMost(true);
  SetBorderStyle(AGridView->LookAndFeelPainter()->FilterPopupFrameStyle());
  FValueList = AGridView->DataController()->Filter()->CreateDataValueList();
  FListBox = new TcxListBox(this);
  FListBox->AfterConstruction();
  FListBox->SetParent(this);
  FListBox->Style()->SetBorderStyle(cbsNone);
  FListBox->Style()->SetHotTrack(false);
  FListBox->Style()->SetTransparentBorder(false);
  FListBox->LookAndFeel()->SetMasterLookAndFeel(AGridView->Grid() ? AGridView->Grid()->LookAndFeel() : nullptr);
  FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
      Key = 0;
      ApplyValue(FListBox->ItemIndex());
    } else if (Key == VK_ESCAPE) {
      Key = 0;
      ApplyValue(-1);
    }
  };
  FListBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    ApplyValue(FListBox->ItemAtPos({X, Y}, true));
  };
}

TcxGridFilterPopup::~TcxGridFilterPopup() = default;

void TcxGridFilterPopup::PopupFor(TcxGridColumn* AColumn) {
  if (IsVisible()) ClosePopup();
  FColumn = AColumn;
  TcxGridColumnHeaderViewInfo* Header = FGridView->ViewInfo()->HeaderViewInfo()->FindItem(AColumn);
  if (!Header) return;
  TRect Button = Header->FilterButtonBounds();
  SetOwnerRect(Rect(Header->Bounds.Left, Button.Top, Header->Bounds.Right, Button.Bottom));
  SetOwnerRectControl(FGridView->GetSite());
  ShowHourglassCursor();
  try {
    LoadValues();
    AdjustListBoxSize();
  } catch (...) {
    HideHourglassCursor();
    throw;
  }
  HideHourglassCursor();
  FListBox->SetItemIndex(CurrentIndex());
  Popup(FListBox);
  FGridView->ViewChanged();
}

void TcxGridFilterPopup::LoadValues() {
  FValueList->Load(FColumn->Index());
  FListBox->Items()->Clear();
  for (int I = 0; I < FValueList->Count(); ++I) FListBox->Items()->Add(FValueList->Items(I).DisplayText);
}

void TcxGridFilterPopup::AdjustListBoxSize() {
  int Rows = FValueList->Count();
  int Max = FGridView->Filtering()->MaxDropDownCount;
  if (Max > 0) Rows = std::min(Rows, Max);
  TcxCanvas* Canvas = cxEditMeasureCanvas();
  int ItemHeight = Canvas->TextHeight("Qq");
  int Width = FGridView->Filtering()->DropDownWidth;
  if (Width == 0) {
    for (int I = 0; I < FValueList->Count(); ++I)
      Width = std::max(Width, Canvas->TextWidth(FValueList->Items(I).DisplayText) + 4);
    if (Rows < FValueList->Count()) Width += GetSystemMetrics(SM_CXVSCROLL);
  }
  TcxGridColumnHeaderViewInfo* Header = FGridView->ViewInfo()->HeaderViewInfo()->FindItem(FColumn);
  int Frame = GetHorzBorderWidth();
  if (Header && Frame + Width < Header->Bounds.Width()) Width = Header->Bounds.Width() - Frame;
  FListBox->InnerListBox()->SetItemHeight(ItemHeight);
  // The list has no border of its own: its size is its client area, the drop-down frames it.
  FListBox->SetBounds(GetBorderWidth(bLeft), GetBorderWidth(bTop), Width, ItemHeight * std::max(Rows, 1));
}

int TcxGridFilterPopup::CurrentIndex() {
  TcxDataFilterCriteria* Filter = FGridView->DataController()->Filter();
  TcxFilterCriteriaItem* Item = Filter->FindItemByItemLink(FColumn);
  if (!Item) return -1;
  bool Blank = Item->Value().IsNull() || Item->Value().IsEmpty();
  if (Blank && (Item->OperatorKind() == fokEqual || Item->OperatorKind() == fokNotEqual))
    return FValueList->IndexOfKind(Item->OperatorKind() == fokEqual ? fvkBlanks : fvkNonBlanks);
  if (Item->OperatorKind() != fokEqual || Item->Parent() != Filter->Root()) return FValueList->IndexOfKind(fvkCustom);
  int Index;
  if (FValueList->Find(Item->Value(), Item->DisplayValue(), Index)) return Index;
  return FValueList->IndexOfKind(fvkAll);
}

void TcxGridFilterPopup::ApplyValue(int AIndex) {
  ClosePopup();
  if (AIndex < 0 || AIndex >= FValueList->Count() || !FColumn) return;
  TcxFilterValueItem Entry = FValueList->Items(AIndex);
  TcxDataFilterCriteria* Filter = FGridView->DataController()->Filter();
  TcxGridColumn* Column = FColumn;
  Filter->BeginUpdate();
  try {
    if (Entry.Kind > fvkCustom) Filter->SetActive(true);
    // The conditions are kept for the column's data field.
    TcxCustomDataField* Field = FGridView->DataController()->GetItemField(Column->Index());
    auto SetCondition = [&](TcxFilterOperatorKind AOperator, const Variant& AValue, const String& AText) {
      Filter->RemoveFieldConditions(Field);
      Filter->AddItem(nullptr, Column, AOperator, AValue, AText);
    };
    switch (Entry.Kind) {
      case fvkAll: Filter->RemoveFieldConditions(Field); break;
      case fvkCustom: FGridView->Filtering()->RunCustomizeDialog(Column); break;
      case fvkBlanks: SetCondition(fokEqual, Null(), "blank"); break;
      case fvkNonBlanks: SetCondition(fokNotEqual, Null(), "blank"); break;
      case fvkValue: SetCondition(fokEqual, Entry.Value, Entry.DisplayText); break;
      default: break;
    }
  } catch (...) {
    Filter->EndUpdate();
    throw;
  }
  Filter->EndUpdate();
}

void TcxGridFilterPopup::CloseUp() {
  TcxCustomPopupWindow::CloseUp();
  FGridView->ViewChanged();
}

void TcxGridTableController::SetPressedFilterButton(bool APressed, TcxGridFilterButtonKind AKind) {
  if (FFilterButtonPressed == APressed && FPressedFilterButton == AKind) return;
  FFilterButtonPressed = APressed;
  FPressedFilterButton = AKind;
  GridView()->ViewChanged();
}

void TcxGridTableController::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomGridTableController::MouseMove(Shift, X, Y);
  if (FPressedColumn && Site() && !PointInDragThreshold(Site()->MouseDownPos(), X, Y)) {
    // Beyond the threshold a press becomes a column drag (not a click).
    auto* H = dynamic_cast<TcxGridColumnHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y));
    if (!H || H->Column != FPressedColumn) {
      FDragColumn = FPressedColumn;
      SetPressedColumn(nullptr);
    }
  }
}

void TcxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomGridTableController::MouseUp(Button, Shift, X, Y);
  if (FFilterButtonPressed) {
    TcxGridFilterButtonKind Kind = FPressedFilterButton;
    SetPressedFilterButton(false);
    auto* H = dynamic_cast<TcxGridFilterButtonHitTest*>(ViewInfo()->GetHitTest(X, Y));
    if (Button == mbLeft && H && H->Kind == Kind)
      for (int I = 0; I < ViewInfo()->FilterViewInfo()->Count(); ++I)
        if (ViewInfo()->FilterViewInfo()->Buttons(I)->Kind() == Kind) {
          ViewInfo()->FilterViewInfo()->Buttons(I)->Click();
          break;
        }
    return;
  }
  TcxGridColumn* Pressed = FPressedColumn;
  TcxGridColumn* Dragged = FDragColumn;
  FDragColumn = nullptr;
  SetPressedColumn(nullptr);
  if (Dragged && Button == mbLeft) {
    TcxGridGroupByBoxViewInfo* Box = ViewInfo()->GroupByBoxViewInfo();
    bool InBox = Box && Box->IsVisible() && PtInRect(Box->Bounds, TPoint{X, Y});
    int Group = Dragged->GroupIndex();
    if (InBox && Group < 0 && GridView()->OptionsCustomize()->ColumnGrouping && Dragged->Options().Grouping) {
      // Dropped into the box: grouped after the others, its header leaves the header row.
      GridView()->BeginUpdate();
      Dragged->SetGroupIndex(DataController()->Groups()->GetLevelCount());
      Dragged->SetVisible(false);
      GridView()->EndUpdate();
    } else if (!InBox && Group >= 0) {
      // Dragged out of the box: no longer grouped, shown again where it was shown before.
      GridView()->BeginUpdate();
      bool Show = Dragged->VisibleBeforeGrouping();
      Dragged->SetGroupIndex(-1);
      if (Show) Dragged->SetVisible(true);
      GridView()->EndUpdate();
    }
    return;
  }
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
