#include "suite/grid/cxGridBandedTableView.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableView, TcxGridTableView)
TRAVEL_IMPLEMENT_CLASS(TcxGridBand, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandStyles, TcxStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumnPosition, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumn, TcxGridColumn)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridBandFixedKind, "fkNone", "fkLeft", "fkRight")

namespace {
struct TBandedViewRegistration {
  TBandedViewRegistration() { cxGridRegisteredViews().Register(TcxGridBandedTableView::StaticClass(), "Banded Table"); }
  ~TBandedViewRegistration() { cxGridRegisteredViews().Unregister(TcxGridBandedTableView::StaticClass()); }
} BandedViewRegistration;
}  // namespace

#include "suite/foundation/cxLookAndFeelPainters.h"
#include "platform/ui/TabCtrls.h"
#include "suite/grid/cxGridCustomView.h"

// ---------------------------------------------------------------- band row

int TcxGridBandRow::Index() const { return FRows->IndexOf(this); }
int TcxGridBandRow::VisibleIndex() const { return FRows->VisibleIndexOf(this); }
bool TcxGridBandRow::IsLast() const { return VisibleIndex() + 1 == FRows->VisibleCount(); }

int TcxGridBandRow::LineCount() const {
  int Result = 1;
  for (TcxGridBandedColumn* C : FVisibleItems) Result = std::max(Result, C->Position()->LineCount());
  return Result;
}

int TcxGridBandRow::LineOffset() const { return FRows->GetLineOffset(VisibleIndex()); }

int TcxGridBandRow::IndexOf(const TcxGridBandedColumn* AColumn) const {
  auto It = std::find(FItems.begin(), FItems.end(), AColumn);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

int TcxGridBandRow::VisibleIndexOf(const TcxGridBandedColumn* AColumn) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), AColumn);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

void TcxGridBandRow::Insert(int Index, TcxGridBandedColumn* AColumn) {
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, AColumn);
  RefreshVisibleItems();
}

void TcxGridBandRow::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count()) return;
  if (ACurIndex < ANewIndex) --ANewIndex;
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  if (ANewIndex == ACurIndex) return;
  TcxGridBandedColumn* C = FItems[size_t(ACurIndex)];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, C);
  RefreshVisibleItems();
}

void TcxGridBandRow::Delete(int Index) {
  FItems.erase(FItems.begin() + Index);
  if (FItems.empty())
    FRows->RemoveRow(this);  // frees this row
  else
    RefreshVisibleItems();
}

void TcxGridBandRow::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridBandedColumn* C : FItems)
    if (C->IsVisible()) FVisibleItems.push_back(C);
  FRows->RefreshVisibleItems();
}

// ---------------------------------------------------------------- band rows

TcxGridBandRows::~TcxGridBandRows() { FItems.clear(); }

int TcxGridBandRows::IndexOf(const TcxGridBandRow* ARow) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == ARow) return int(I);
  return -1;
}

int TcxGridBandRows::VisibleIndexOf(const TcxGridBandRow* ARow) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), ARow);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

void TcxGridBandRows::SetCount(int Value) {
  Value = std::max(Value, 0);
  while (Count() < Value) FItems.push_back(std::make_unique<TcxGridBandRow>(this));
  while (Count() > Value) FItems.pop_back();
  RefreshVisibleItems();
}

TcxGridBandRow* TcxGridBandRows::InsertRow(int Index) {
  Index = std::clamp(Index, 0, Count());
  auto* Row = new TcxGridBandRow(this);
  FItems.insert(FItems.begin() + Index, std::unique_ptr<TcxGridBandRow>(Row));
  RefreshVisibleItems();
  return Row;
}

int TcxGridBandRows::GetColumnRowIndex(const TcxGridBandedColumn* AColumn) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->IndexOf(AColumn) >= 0) return int(I);
  return -1;
}

int TcxGridBandRows::GetLineOffset(int AVisibleRowIndex) const {
  int Result = 0;
  for (int I = 0; I < AVisibleRowIndex && I < VisibleCount(); ++I) Result += FVisibleItems[size_t(I)]->LineCount();
  return Result;
}

int TcxGridBandRows::GetVisibleRowIndexAtLine(int ALine) const {
  int Offset = 0;
  for (int I = 0; I < VisibleCount(); ++I) {
    int Lines = FVisibleItems[size_t(I)]->LineCount();
    if (ALine >= Offset && ALine < Offset + Lines) return I;
    Offset += Lines;
  }
  return -1;
}

int TcxGridBandRows::LineCount() const { return GetLineOffset(VisibleCount()); }

void TcxGridBandRows::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  int R = GetColumnRowIndex(AColumn);
  int C = R >= 0 ? FItems[size_t(R)]->IndexOf(AColumn) : -1;
  if (ARowIndex == R) {
    if (ARowIndex == -1 || AColIndex == C) return;
    if (C != -1) {
      if (AColIndex == -1)
        FItems[size_t(R)]->Delete(C);
      else
        FItems[size_t(R)]->Move(C, AColIndex);
    }
    return;
  }
  if (R != -1) {
    int Before = Count();
    FItems[size_t(R)]->Delete(C);
    if (Count() < Before && R < ARowIndex) --ARowIndex;
  }
  if (ARowIndex == -1) return;
  ARowIndex = std::min(ARowIndex, Count());
  if (ARowIndex == Count()) SetCount(ARowIndex + 1);
  TcxGridBandRow* Row = Items(ARowIndex);
  if (AColIndex == -1) AColIndex = Row->Count();
  Row->Insert(AColIndex, AColumn);
}

void TcxGridBandRows::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (auto& Row : FItems)
    if (Row->VisibleCount() > 0 || Row->Count() == 0) FVisibleItems.push_back(Row.get());
}

void TcxGridBandRows::RemoveRow(TcxGridBandRow* ARow) {
  int Index = IndexOf(ARow);
  if (Index < 0) return;
  FItems.erase(FItems.begin() + Index);
  RefreshVisibleItems();
}

// ---------------------------------------------------------------- band

TcxGridBand::TcxGridBand(TcxGridBands* ABands)
    : FBands(ABands), FRows(std::make_unique<TcxGridBandRows>(this)), FStyles(std::make_unique<TcxGridBandStyles>(this)) {}

// ---------------------------------------------------------------- styles

TcxGridBandStyles::TcxGridBandStyles(TcxGridBand* ABand) : TcxStyles(ABand), FBand(ABand) {}

TcxGridBandedTableView* TcxGridBandStyles::GridView() const { return FBand->GridView(); }

void TcxGridBandStyles::Assign(TPersistent* Source) {
  TcxStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandStyles*>(Source)) {
    for (int I : {bsBackground, bsContent, bsHeader}) SetStyle(I, S->GetStyle(I));
    OnGetHeaderStyle = S->OnGetHeaderStyle;
  }
}

void TcxGridBandStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxGridBandedTableViewStyles* View = GridView()->Styles();
  switch (Index) {
    case bsBackground: View->GetViewParams(vsBandBackground, nullptr, nullptr, AParams); break;
    case bsContent:
      View->TcxGridTableViewStyles::GetContentParams(
          static_cast<TcxCustomGridRecord*>(const_cast<void*>(AData)), nullptr, AParams);
      break;
    case bsHeader: View->GetBandHeaderParams(FBand, AParams); break;
    default: TcxStyles::GetDefaultViewParams(Index, AData, AParams);
  }
}

void TcxGridBandStyles::GetHeaderParams(TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetHeaderStyle) Handler(GridView(), FBand, Style);
  GetViewParams(bsHeader, nullptr, Style, AParams);
}

void TcxGridBandStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) {
  GetViewParams(bsContent, ARecord, nullptr, AParams);
}

void TcxGridBandStyles::Changed(int Index) {
  (void)Index;
  if (!GridView()->IsDestroying()) GridView()->LayoutChanged();
}

TcxGridBandedTableView* TcxGridBandedTableViewStyles::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableViewStyles::GridView());
}

void TcxGridBandedTableViewStyles::Assign(TPersistent* Source) {
  TcxGridTableViewStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedTableViewStyles*>(Source)) {
    for (int I : {vsBandBackground, vsBandHeader}) SetStyle(I, S->GetStyle(I));
    OnGetBandHeaderStyle = S->OnGetBandHeaderStyle;
  }
}

void TcxGridBandedTableViewStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
  if (!GridView()) return;  // a style sheet's styles
  TcxCustomLookAndFeelPainterClass P = GridView()->LookAndFeelPainter();
  if (Index == vsBandBackground) {
    AParams.Color = P->DefaultBandBackgroundColor();
    AParams.TextColor = P->DefaultBandBackgroundTextColor();
  } else if (Index == vsBandHeader) {
    AParams.Color = P->DefaultHeaderColor();
    AParams.TextColor = P->DefaultHeaderTextColor();
  }
}

void TcxGridBandedTableViewStyles::GetBandHeaderParams(TcxGridBand* ABand, TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetBandHeaderStyle) Handler(GridView(), ABand, Style);
  GetViewParams(vsBandHeader, ABand, Style, AParams);
}

void TcxGridBandedTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    TcxViewParams& AParams) {
  auto* Column = dynamic_cast<TcxGridBandedColumn*>(AItem);
  TcxGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  if (Band && !Column->ContentStyle() && Band->Styles()->Content()) {
    Band->Styles()->GetContentParams(ARecord, AParams);
    return;
  }
  TcxGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
}

TcxGridBand::~TcxGridBand() = default;

TcxGridBandedTableView* TcxGridBand::GridView() const { return FBands->GridView(); }
int TcxGridBand::Index() const { return FBands->IndexOf(this); }

void TcxGridBand::SetIndex(int Value) {
  int Cur = Index();
  Value = std::clamp(Value, 0, FBands->Count() - 1);
  if (Value == Cur) return;
  FBands->Move(Cur, Value);
}

int TcxGridBand::VisibleIndex() const { return FBands->VisibleIndexOf(this); }
bool TcxGridBand::IsLast() const { return VisibleIndex() >= 0 && VisibleIndex() + 1 == FBands->VisibleCount(); }

void TcxGridBand::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  GridView()->LayoutChanged();
}

void TcxGridBand::SetFixedKind(TcxGridBandFixedKind Value) {
  if (Value == FFixedKind) return;
  FFixedKind = Value;
  FBands->RefreshVisibleItems();
}

void TcxGridBand::SetHeaderAlignmentHorz(TAlignment Value) {
  if (Value == FHeaderAlignmentHorz) return;
  FHeaderAlignmentHorz = Value;
  GridView()->LayoutChanged();
}

void TcxGridBand::SetHeaderAlignmentVert(TcxAlignmentVert Value) {
  if (Value == FHeaderAlignmentVert) return;
  FHeaderAlignmentVert = Value;
  GridView()->LayoutChanged();
}

void TcxGridBand::SetHidden(bool Value) {
  if (Value == FHidden) return;
  FHidden = Value;
  if (!GridView()->IsDestroying()) GridView()->Controller()->RefreshCustomizationForm();
}

void TcxGridBandOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridBandOptions*>(Source))
    *this = *S;
  else
    TPersistent::Assign(Source);
}

void TcxGridBand::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxGridBand*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetCaption(S->FCaption);
  SetHeaderAlignmentHorz(S->FHeaderAlignmentHorz);
  SetHeaderAlignmentVert(S->FHeaderAlignmentVert);
  SetFixedKind(S->FFixedKind);
  SetHidden(S->FHidden);
  SetVisible(S->FVisible);
  SetWidth(S->FWidth);
  FOptions = S->FOptions;
  OnHeaderClick = S->OnHeaderClick;
  FStyles->Assign(S->FStyles.get());
}

void TcxGridBand::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  FBands->RefreshVisibleItems();
}

void TcxGridBand::SetWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FWidth) return;
  FWidth = Value;
  GridView()->SizeChanged();
}

void TcxGridBand::AddColumn(TcxGridBandedColumn* AColumn) {
  FColumns.push_back(AColumn);
  AColumn->Position()->FBand = this;
  // Joins the end of the first row; whoever adds the column tells the view.
  FRows->MoveColumn(AColumn, 0, -1);
}

void TcxGridBand::RemoveColumn(TcxGridBandedColumn* AColumn) {
  FRows->MoveColumn(AColumn, -1, -1);
  AColumn->Position()->FBand = nullptr;
  FColumns.erase(std::remove(FColumns.begin(), FColumns.end(), AColumn), FColumns.end());
}

void TcxGridBand::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  AColumn->Position()->SetBandIndex(Index());
  FRows->MoveColumn(AColumn, ARowIndex, AColIndex);
  GridView()->RefreshVisibleItemsList();
  GridView()->SizeChanged();
}

String TcxGridBand::GetStoredObjectName() const { return "Band" + std::to_string(Index()); }
bool TcxGridBand::GetStoredProperties(std::vector<String>& AList) const {
  for (const char* Name : {"Caption", "Width", "Visible", "Hidden", "Index"}) AList.push_back(Name);
  return true;
}

Variant TcxGridBand::GetStoredPropertyValue(const String& AName) const {
  if (AName == "Width") return Variant(std::int32_t(FWidth));
  if (AName == "Index") return Variant(std::int32_t(Index()));
  if (AName == "Visible") return Variant(FVisible);
  if (AName == "Hidden") return Variant(FHidden);
  if (AName == "Caption") return Variant(FCaption);
  return Null();
}

void TcxGridBand::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AValue.IsNull()) return;
  if (AName == "Width") SetWidth(AValue.AsInteger());
  else if (AName == "Visible") SetVisible(AValue.AsBoolean());
  else if (AName == "Hidden") SetHidden(AValue.AsBoolean());
  else if (AName == "Index") SetIndex(AValue.AsInteger());
  else if (AName == "Caption") SetCaption(AValue.AsString());
}

void TcxGridBand::ApplyUserWidth(int AWidth) {
  TcxGridBandedTableView* View = GridView();
  bool Auto = View->OptionsView()->ColumnAutoWidth();
  if (Auto) View->ViewInfo()->StoreBandWidths();
  SetWidth(AWidth);
  if (Auto) {
    View->SizeChanged();
    View->ViewInfo()->StoreBandWidths();
  }
}

void TcxGridBand::ApplyBestFit() {
  SetWidth(0);
  for (int R = 0; R < FRows->VisibleCount(); ++R) {
    TcxGridBandRow* Row = FRows->VisibleItems(R);
    for (int C = 0; C < Row->VisibleCount(); ++C) Row->VisibleItems(C)->ApplyBestFit();
  }
}

bool TcxGridBand::CanHide() const { return FBands->VisibleCount() > 1; }
bool TcxGridBand::CanMove() const { return GridView()->OptionsCustomize()->BandMoving && FOptions.Moving; }
bool TcxGridBand::CanSize() const { return GridView()->OptionsCustomize()->BandSizing && FOptions.Sizing; }

void TcxGridBand::DoHeaderClick() {
  if (auto Handler = OnHeaderClick) Handler(this);
}

// ---------------------------------------------------------------- bands

TcxGridBands::~TcxGridBands() {
  FDestroying = true;
  FItems.clear();
}

TcxGridBand* TcxGridBands::Add() {
  FItems.push_back(std::make_unique<TcxGridBand>(this));
  RefreshVisibleItems();
  return FItems.back().get();
}

void TcxGridBands::Delete(int Index) {
  TcxGridBand* Band = Items(Index);
  if (!FGridView->IsDestroying()) {
    FGridView->BeginUpdate();
    for (int I = Band->ColumnCount() - 1; I >= 0; --I) Band->Columns(I)->Position()->SetBandIndex(-1);
    FGridView->EndUpdate();
  }
  FItems.erase(FItems.begin() + Index);
  RefreshVisibleItems();
}

void TcxGridBands::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

int TcxGridBands::IndexOf(const TcxGridBand* ABand) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == ABand) return int(I);
  return -1;
}

void TcxGridBands::Move(int ACurIndex, int ANewIndex) {
  auto Band = std::move(FItems[size_t(ACurIndex)]);
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, std::move(Band));
  RefreshVisibleItems();
}

int TcxGridBands::VisibleIndexOf(const TcxGridBand* ABand) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), ABand);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

int TcxGridBands::GetFirstVisibleIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case fkNone: return FLeftFixedCount;
    case fkLeft: return 0;
    default: return VisibleCount() - FRightFixedCount;
  }
}

int TcxGridBands::GetLastVisibleIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case fkNone: return GetFirstVisibleIndex(fkRight) - 1;
    case fkLeft: return GetFirstVisibleIndex(fkNone) - 1;
    default: return VisibleCount() - 1;
  }
}

int TcxGridBands::GetFixedKinds() const { return (FLeftFixedCount > 0 ? 1 : 0) | (FRightFixedCount > 0 ? 2 : 0); }

int TcxGridBands::MaxRowCount() const {
  int Result = 0;
  for (TcxGridBand* B : FVisibleItems) Result = std::max(Result, B->Rows()->VisibleCount());
  return Result;
}

TcxGridBand* TcxGridBands::FirstNonEmptyBand() const {
  for (TcxGridBand* B : FVisibleItems)
    if (B->Rows()->VisibleCount() > 0) return B;
  return nullptr;
}

TcxGridBand* TcxGridBands::LastNonEmptyBand() const {
  for (auto It = FVisibleItems.rbegin(); It != FVisibleItems.rend(); ++It)
    if ((*It)->Rows()->VisibleCount() > 0) return *It;
  return nullptr;
}

void TcxGridBands::RefreshVisibleItems() {
  if (FDestroying) return;
  FVisibleItems.clear();
  FLeftFixedCount = FRightFixedCount = 0;
  for (auto& Band : FItems) {
    if (!Band->Visible()) continue;
    TcxGridBand* B = Band.get();
    switch (B->FixedKind()) {
      case fkLeft: FVisibleItems.insert(FVisibleItems.begin() + FLeftFixedCount++, B); break;
      case fkNone: FVisibleItems.insert(FVisibleItems.end() - FRightFixedCount, B); break;
      case fkRight: FVisibleItems.push_back(B); ++FRightFixedCount; break;
    }
  }
  if (!FGridView->IsDestroying()) {
    FGridView->RefreshVisibleItemsList();
    FGridView->SizeChanged();
    FGridView->Controller()->RefreshCustomizationForm();
  }
}

// ---------------------------------------------------------------- column position

int TcxGridBandedColumnPosition::BandIndex() const { return FBand ? FBand->Index() : -1; }

bool TcxGridBandedColumnPosition::IsLoading() const {
  return !FApplying && FColumn->GridView()->ComponentState().Contains(csLoading);
}

void TcxGridBandedColumnPosition::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxGridBandedColumnPosition*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetBandIndex(S->BandIndex());
  SetRowIndex(S->RowIndex());
  SetColIndex(S->ColIndex());
  SetLineCount(S->LineCount());
}

void TcxGridBandedColumnPosition::SetBandIndex(int Value) {
  // The bands may be read after the columns: the band is looked up again once all is read.
  if (IsLoading()) FSavedBandIndex = Value;
  if (Value == BandIndex()) return;
  TcxGridBandedTableView* View = FColumn->GridView();
  View->BeginUpdate();
  if (FBand) FBand->RemoveColumn(FColumn);
  if (Value >= 0 && Value < View->Bands()->Count()) View->Bands()->Items(Value)->AddColumn(FColumn);
  View->RefreshVisibleItemsList();
  View->SizeChanged();
  View->EndUpdate();
}

TcxGridBandRow* TcxGridBandedColumnPosition::Row() const {
  int R = RowIndex();
  return R >= 0 ? FBand->Rows()->Items(R) : nullptr;
}

int TcxGridBandedColumnPosition::RowIndex() const { return FBand ? FBand->Rows()->GetColumnRowIndex(FColumn) : -1; }

void TcxGridBandedColumnPosition::SetRowIndex(int Value) {
  if (IsLoading()) {
    FSavedRowIndex = Value;
    return;
  }
  if (!FBand || Value < 0 || Value == RowIndex()) return;
  FBand->MoveColumn(FColumn, Value, -1);
}

int TcxGridBandedColumnPosition::ColIndex() const {
  TcxGridBandRow* R = Row();
  return R ? R->IndexOf(FColumn) : -1;
}

void TcxGridBandedColumnPosition::SetColIndex(int Value) {
  if (IsLoading()) {
    FSavedColIndex = Value;
    return;
  }
  if (!FBand || Value < 0) return;
  FBand->MoveColumn(FColumn, RowIndex(), Value);
}

void TcxGridBandedColumnPosition::SetLineCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == FLineCount) return;
  FLineCount = Value;
  FColumn->GridView()->SizeChanged();
}

int TcxGridBandedColumnPosition::VisibleRowIndex() const {
  TcxGridBandRow* R = Row();
  return R ? R->VisibleIndex() : -1;
}

int TcxGridBandedColumnPosition::VisibleColIndex() const {
  TcxGridBandRow* R = Row();
  return R ? R->VisibleIndexOf(FColumn) : -1;
}

// ---------------------------------------------------------------- column

TcxGridBandedColumn::TcxGridBandedColumn(TcxCustomGridTableView* AGridView)
    : TcxGridColumn(AGridView), FPosition(std::make_unique<TcxGridBandedColumnPosition>(this)) {}

TcxGridBandedColumn::~TcxGridBandedColumn() {
  if (FPosition->Band()) FPosition->SetBandIndex(-1);
}

void TcxGridBandedColumn::Init() {
  TcxGridColumn::Init();
  TcxGridBands* Bands = GridView()->Bands();
  // The view lists and lays out the new column once it is fully added.
  if (Bands->VisibleCount() > 0) Bands->VisibleItems(0)->AddColumn(this);
}

void TcxGridBandedColumn::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridBandedColumn*>(Source)) {
    FPosition->Assign(S->FPosition.get());
    SetVertSizing(S->FVertSizing);
  }
  TcxGridColumn::Assign(Source);
}

void TcxGridBandedColumn::SetVertSizing(bool Value) {
  if (Value == FVertSizing) return;
  FVertSizing = Value;
  GridView()->LayoutChanged();
}

void TcxGridBandedColumn::AssignAutoWidths() {
  if (TcxGridBandRow* Row = FPosition->Row()) GridView()->ViewInfo()->StoreColumnWidths(Row);
  TcxGridColumn::AssignAutoWidths();
}

bool TcxGridBandedColumn::CanVertSize() { return GridView()->OptionsCustomize()->ColumnVertSizing() && FVertSizing; }

TcxGridBandedTableView* TcxGridBandedColumn::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridColumn::GridView());
}

bool TcxGridBandedColumn::GetStoredProperties(std::vector<String>& AList) {
  TcxGridColumn::GetStoredProperties(AList);
  for (const char* Name : {"BandIndex", "ColIndex", "RowIndex", "LineCount"}) AList.push_back(Name);
  return true;
}

Variant TcxGridBandedColumn::GetStoredPropertyValue(const String& AName) {
  if (AName == "BandIndex") return Variant(std::int32_t(FPosition->BandIndex()));
  if (AName == "ColIndex") return Variant(std::int32_t(FPosition->ColIndex()));
  if (AName == "RowIndex") return Variant(std::int32_t(FPosition->RowIndex()));
  if (AName == "LineCount") return Variant(std::int32_t(FPosition->LineCount()));
  return TcxGridColumn::GetStoredPropertyValue(AName);
}

void TcxGridBandedColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AValue.IsNull()) return;
  if (AName == "BandIndex") FPosition->SetBandIndex(AValue.AsInteger());
  else if (AName == "ColIndex") FPosition->SetColIndex(AValue.AsInteger());
  else if (AName == "RowIndex") FPosition->SetRowIndex(AValue.AsInteger());
  else if (AName == "LineCount") FPosition->SetLineCount(AValue.AsInteger());
  else TcxGridColumn::SetStoredPropertyValue(AName, AValue);
}

// ---------------------------------------------------------------- options

void TcxGridBandedTableOptionsView::Assign(TPersistent* Source) {
  TcxGridTableOptionsView::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedTableOptionsView*>(Source)) {
    SetBandHeaderEndEllipsis(S->FBandHeaderEndEllipsis);
    SetBandHeaderHeight(S->FBandHeaderHeight);
    SetBandHeaderLineCount(S->FBandHeaderLineCount);
    SetBandHeaders(S->FBandHeaders);
    SetFixedBandSeparatorColor(S->FFixedBandSeparatorColor);
    SetFixedBandSeparatorWidth(S->FFixedBandSeparatorWidth);
  }
}

void TcxGridBandedTableOptionsView::SetBandHeaderEndEllipsis(bool Value) {
  if (Value == FBandHeaderEndEllipsis) return;
  FBandHeaderEndEllipsis = Value;
  GridView()->LayoutChanged();
}

void TcxGridBandedTableOptionsCustomize::Assign(TPersistent* Source) {
  TcxGridTableOptionsCustomize::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedTableOptionsCustomize*>(Source)) {
    BandHiding = S->BandHiding;
    BandMoving = S->BandMoving;
    BandSizing = S->BandSizing;
    SetColumnVertSizing(S->FColumnVertSizing);
  }
}

void TcxGridBandedTableOptionsCustomize::SetColumnVertSizing(bool Value) {
  if (Value == FColumnVertSizing) return;
  FColumnVertSizing = Value;
  GridView()->LayoutChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaders(bool Value) {
  if (Value == FBandHeaders) return;
  FBandHeaders = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaderHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FBandHeaderHeight) return;
  FBandHeaderHeight = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaderLineCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == FBandHeaderLineCount) return;
  FBandHeaderLineCount = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetFixedBandSeparatorColor(TColor Value) {
  if (Value == FFixedBandSeparatorColor) return;
  FFixedBandSeparatorColor = Value;
  GridView()->LayoutChanged();
}

void TcxGridBandedTableOptionsView::SetFixedBandSeparatorWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FFixedBandSeparatorWidth) return;
  FFixedBandSeparatorWidth = Value;
  GridView()->SizeChanged();
}

// ---------------------------------------------------------------- band header

namespace {
class TcxGridBandHeaderPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void Paint() override {
    auto* V = static_cast<TcxGridBandHeaderViewInfo*>(ViewInfo());
    auto* View = static_cast<TcxGridBandedTableView*>(V->GridView());
    bool Done = false;
    if (View->HasCustomDrawBandHeader()) View->DoCustomDrawBandHeader(Canvas(), V, Done);
    if (Done) return;
    TcxCustomLookAndFeelPainterClass P = V->GridView()->LookAndFeelPainter();
    TcxButtonState State = V->IsPressed() ? cxbsPressed : cxbsNormal;
    TcxHeaderNeighbors None;
    P->DrawHeader(Canvas(), V->Bounds, V->TextAreaBounds(), None, cxBordersAll, State, V->AlignmentHorz,
                  V->AlignmentVert, V->MultiLine, V->GetShowEndEllipsis(), V->Text, V->Params.Font,
                  V->Params.TextColor, V->Params.Color, V->BackgroundBitmapDrawer());
  }
};
}  // namespace

TcxGridBandHeaderViewInfo::TcxGridBandHeaderViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo, TcxGridBand* ABand)
    : TcxGridTableCellViewInfo(AGridViewInfo), FBand(ABand) {}

TAlignment TcxGridBandHeaderViewInfo::GetAlignmentHorz() { return FBand->HeaderAlignmentHorz(); }
TBitmap* TcxGridBandHeaderViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbBandHeader); }

int TcxGridBandedTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  if (Index == bbBandBackground) return vsBandBackground;
  if (Index == bbBandHeader) return vsBandHeader;
  return TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
}
String TcxGridBandHeaderViewInfo::GetText() { return FBand->Caption(); }

void TcxGridBandHeaderViewInfo::GetViewParams(TcxViewParams& AParams) { FBand->Styles()->GetHeaderParams(AParams); }

bool TcxGridBandHeaderViewInfo::GetMultiLine() {
  TcxGridBandedTableOptionsView* Options = FBand->GridView()->OptionsView();
  return Options->BandHeaderLineCount() > 1 || Options->BandHeaderHeight() != 0;
}

TcxAlignmentVert TcxGridBandHeaderViewInfo::GetAlignmentVert() { return FBand->HeaderAlignmentVert(); }

bool TcxGridBandHeaderViewInfo::GetShowEndEllipsis() { return FBand->GridView()->OptionsView()->BandHeaderEndEllipsis(); }

bool TcxGridBandHeaderViewInfo::IsPressed() const {
  auto* View = static_cast<TcxGridBandedTableView*>(FBand->GridView());
  return View->Controller()->PressedBand() == FBand;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandHeaderViewInfo::CreatePainter() {
  return std::make_unique<TcxGridBandHeaderPainter>(GetCanvas(), this);
}

TcxCustomGridHitTest* TcxGridBandHeaderViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridBandHeaderHitTest>(P);
  H->GridView = GridView();
  H->Band = FBand;
  H->FromCustomizationForm = false;
  return H;
}

// ---------------------------------------------------------------- rows

TcxGridBandedRowsViewInfo::TcxGridBandedRowsViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo)
    : TcxGridRowsViewInfo(AGridViewInfo), FBandedViewInfo(AGridViewInfo) {
  FCellsAreaVisible = CalculateCellsAreaVisible();
}

int TcxGridBandedRowsViewInfo::CalculateDataRowHeight() {
  int Lines = FBandedViewInfo->LineCount();
  FLineHeight = Lines > 1 ? CalculateContentRowHeight() : TcxGridRowsViewInfo::CalculateDataRowHeight();
  return Lines > 0 ? FLineHeight * Lines : FLineHeight;
}

bool TcxGridBandedRowsViewInfo::CalculateCellsAreaVisible() {
  if (FBandedViewInfo->LineCount() > 1) return true;
  TcxGridBands* Bands = FBandedViewInfo->GridView()->Bands();
  for (int I = 0; I < Bands->VisibleCount(); ++I) {
    TcxGridBand* Band = Bands->VisibleItems(I);
    if (Band->ColumnCount() == 0 || Band->FixedKind() != fkNone) return true;
    bool AllFixed = true;
    for (int C = 0; C < Band->ColumnCount() && AllFixed; ++C) AllFixed = !Band->Columns(C)->Options().HorzSizing;
    if (AllFixed) return true;
  }
  return false;
}

bool TcxGridBandedRowsViewInfo::GetHasInnerVertLines() {
  TcxGridLines Lines = FBandedViewInfo->GridView()->OptionsView()->GridLines();
  return FBandedViewInfo->LineCount() > 1 && (Lines == glBoth || Lines == glVertical);
}

bool TcxGridBandedRowsViewInfo::GetHasInnerHorzLines() {
  return FBandedViewInfo->GridView()->Bands()->MaxRowCount() > 1 &&
         FBandedViewInfo->GridView()->OptionsView()->GridLines() == glBoth;
}

std::vector<TRect> TcxGridBandedRowsViewInfo::CalculateInnerLines(TcxGridDataRowViewInfo* ARow, TcxGridBand* ABand) {
  std::vector<TRect> Result;
  bool V = GetHasInnerVertLines(), H = GetHasInnerHorzLines();
  if (!V && !H) return Result;
  int G = FBandedViewInfo->GetGridLineWidth();
  for (int I = 0; I < ABand->ColumnCount(); ++I) {
    TcxGridBandedColumn* Column = ABand->Columns(I);
    TcxGridDataCellViewInfo* Cell = ARow->FindCell(Column);
    if (!Cell || !Cell->Visible) continue;
    const TRect& R = Cell->Bounds;
    if (V && Column->Position()->VisibleColIndex() >= 1) Result.push_back(Rect(R.Left - G, R.Top, R.Left, R.Bottom));
    if (H && Column->Position()->VisibleRowIndex() >= 1) Result.push_back(Rect(R.Left, R.Top - G, R.Right, R.Top));
  }
  return Result;
}

// ---------------------------------------------------------------- header

TcxGridBandedHeaderViewInfo::TcxGridBandedHeaderViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo)
    : TcxGridHeaderViewInfo(AGridViewInfo), FBandedViewInfo(AGridViewInfo) {}

int TcxGridBandedHeaderViewInfo::CalculateHeight() {
  int Columns = IsVisible() ? ItemHeight() * FBandedViewInfo->LineCount() : 0;
  return FBandedViewInfo->BandHeaderHeight() + Columns;
}

int TcxGridBandedHeaderViewInfo::CalculateWidth() {
  FBandedViewInfo->CalculateBandAutoWidths();
  return FBandedViewInfo->BandsWidth();
}

void TcxGridBandedHeaderViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  FBandedViewInfo->FColumnLineHeight = IsVisible() ? ItemHeight() : 0;
  // The bands place themselves from the unscrolled left edge: fixed ones do not scroll.
  FBandedViewInfo->CalculateBands(ATopBound, ALeftBound + FBandedViewInfo->GetRowsHorzOffset());
}

// ---------------------------------------------------------------- view info

TcxGridBandedTableView* TcxGridBandedTableViewInfo::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableViewInfo::GridView());
}

TcxGridBandViewInfo* TcxGridBandedTableViewInfo::FindBand(TcxGridBand* ABand) {
  for (auto& B : FBands)
    if (B.Band == ABand) return &B;
  return nullptr;
}

int TcxGridBandedTableViewInfo::LineCount() const {
  int Result = 0;
  TcxGridBands* Bands = GridView()->Bands();
  for (int I = 0; I < Bands->VisibleCount(); ++I) Result = std::max(Result, Bands->VisibleItems(I)->Rows()->LineCount());
  return Result;
}

int TcxGridBandedTableViewInfo::BandHeaderHeight() {
  TcxGridBandedTableOptionsView* Options = GridView()->OptionsView();
  if (!Options->BandHeaders()) return 0;
  if (Options->BandHeaderHeight() > 0) return Options->BandHeaderHeight();
  // The tallest band header font; every line of the band header is as high as a one-line
  // header cell, borders included.
  int Text = 0;
  TcxGridBands* Bands = GridView()->Bands();
  for (int I = 0; I < Bands->VisibleCount(); ++I) {
    TcxViewParams P;
    Bands->VisibleItems(I)->Styles()->GetHeaderParams(P);
    Text = std::max(Text, Canvas()->FontHeight(P.Font ? P.Font : Canvas()->Font()));
  }
  if (Text == 0) Text = Canvas()->FontHeight(Canvas()->Font());
  return (Text + 4 + 2 * GridView()->LookAndFeelPainter()->HeaderEdgeWidth()) * Options->BandHeaderLineCount();
}

int TcxGridBandedTableViewInfo::BandWidth(TcxGridBand* ABand) const {
  auto It = FAutoBandWidths.find(ABand);
  if (It != FAutoBandWidths.end()) return It->second;
  return NaturalBandWidth(ABand);
}

int TcxGridBandedTableViewInfo::GetBandMinWidth(TcxGridBand* ABand) const {
  int Result = 0;
  TcxGridBandRows* Rows = ABand->Rows();
  for (int R = 0; R < Rows->VisibleCount(); ++R) {
    int W = 0;
    for (int C = 0; C < Rows->VisibleItems(R)->VisibleCount(); ++C) W += Rows->VisibleItems(R)->VisibleItems(C)->MinWidth();
    Result = std::max(Result, W);
  }
  return Result;
}

int TcxGridBandedTableViewInfo::GetBandMaxWidth(TcxGridBand* ABand) {
  if (!GridView()->OptionsView()->ColumnAutoWidth()) return 2147483647;
  // What the client width leaves after the bands before it (at their widths, or at their
  // minimum for the last band) and the minimum of the bands after it.
  TcxGridBands* Bands = GridView()->Bands();
  int Result = FClientBounds.Width() - GroupIndent();
  int Index = ABand->VisibleIndex();
  for (int I = 0; I < Bands->VisibleCount(); ++I) {
    TcxGridBand* B = Bands->VisibleItems(I);
    if (I < Index) Result -= ABand->IsLast() ? GetBandMinWidth(B) : BandWidth(B);
    if (I > Index) Result -= GetBandMinWidth(B);
  }
  return std::max(Result, GetBandMinWidth(ABand));
}

int TcxGridBandedTableViewInfo::CheckBandWidth(TcxGridBand* ABand, int AWidth) {
  return std::min(std::max(AWidth, GetBandMinWidth(ABand)), GetBandMaxWidth(ABand));
}

void TcxGridBandedTableViewInfo::CalculateBandAutoWidths() {
  FAutoBandWidths.clear();
  TcxGridBandedTableView* View = GridView();
  TcxGridBands* Bands = View->Bands();
  if (!View->OptionsView()->ColumnAutoWidth() || Bands->VisibleCount() == 0) return;
  TcxAutoWidthObject Calculator(Bands->VisibleCount());
  for (int I = 0; I < Bands->VisibleCount(); ++I) {
    TcxGridBand* B = Bands->VisibleItems(I);
    TcxAutoWidthItem* A = Calculator.AppendItem();
    A->MinimumWidth = GetBandMinWidth(B);
    A->PreferredWidth = NaturalBandWidth(B);
    A->KeepWidth = !B->Options().Sizing || View->Controller()->IsBandFixedDuringSizing(B);
  }
  Calculator.TotalWidth = FClientBounds.Width() - GroupIndent();
  Calculator.Calculate();
  for (int I = 0; I < Bands->VisibleCount(); ++I) FAutoBandWidths[Bands->VisibleItems(I)] = Calculator.ItemAt(I)->ComputedWidth;
}

void TcxGridBandedTableViewInfo::StoreBandWidths() {
  TcxGridBandedTableView* View = GridView();
  std::vector<std::pair<TcxGridBand*, int>> Widths;
  for (auto& B : FBands) Widths.emplace_back(B.Band, B.Bounds.Width());
  View->BeginUpdate();
  try {
    for (auto& [Band, Width] : Widths) Band->SetWidth(Width);
  } catch (...) {
    View->EndUpdate();
    throw;
  }
  View->EndUpdate();
}

void TcxGridBandedTableViewInfo::StoreColumnWidths(TcxGridBandRow* ARow) {
  TcxGridBandedTableView* View = GridView();
  TcxGridHeaderViewInfo* Header = HeaderViewInfo();
  if (!Header) return;
  std::vector<std::pair<TcxGridBandedColumn*, int>> Widths;
  for (int I = 0; I < ARow->VisibleCount(); ++I)
    if (TcxGridColumnHeaderViewInfo* Cell = Header->FindItem(ARow->VisibleItems(I)))
      Widths.emplace_back(ARow->VisibleItems(I), Cell->Bounds.Width());
  View->BeginUpdate();
  try {
    for (auto& [Column, Width] : Widths) Column->SetWidth(Width);
  } catch (...) {
    View->EndUpdate();
    throw;
  }
  View->EndUpdate();
}

int TcxGridBandedTableViewInfo::NaturalBandWidth(TcxGridBand* ABand) const {
  if (ABand->Width() > 0) return ABand->Width();
  int Result = 0;
  TcxGridBandRows* Rows = ABand->Rows();
  for (int R = 0; R < Rows->VisibleCount(); ++R) {
    int W = 0;
    for (int C = 0; C < Rows->VisibleItems(R)->VisibleCount(); ++C) W += Rows->VisibleItems(R)->VisibleItems(C)->Width();
    Result = std::max(Result, W);
  }
  // A band without columns still shows its header.
  return Result > 0 ? Result : 64;
}

int TcxGridBandedTableViewInfo::BandsWidth() const {
  int Result = 0;
  TcxGridBands* Bands = GridView()->Bands();
  for (int I = 0; I < Bands->VisibleCount(); ++I) Result += BandWidth(Bands->VisibleItems(I));
  return Result;
}

int TcxGridBandedTableViewInfo::GetRowsHorzOffset() {
  return GridView()->Bands()->GetFixedKinds() & 1 ? 0 : TcxGridTableViewInfo::GetRowsHorzOffset();
}

int TcxGridBandedTableViewInfo::GetRowDataWidth() {
  int W = DataWidth(), C = FClientBounds.Width() - GroupIndent();
  if (C >= W) return W;
  int LeftPos = GridView()->Controller()->LeftPos();
  switch (GridView()->Bands()->GetFixedKinds()) {
    case 1: return W - LeftPos;
    case 2: return C + LeftPos;
    case 3: return C;
    default: return W;
  }
}

std::unique_ptr<TcxGridHeaderViewInfo> TcxGridBandedTableViewInfo::CreateHeaderViewInfo() {
  return std::make_unique<TcxGridBandedHeaderViewInfo>(this);
}

std::unique_ptr<TcxGridRowsViewInfo> TcxGridBandedTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridBandedRowsViewInfo>(this);
}

void TcxGridBandedTableViewInfo::DestroyViewInfos() {
  FBands.clear();
  FAutoBandWidths.clear();
  TcxGridTableViewInfo::DestroyViewInfos();
}

int TcxGridBandedTableViewInfo::GetFooterCellTopOffset(TcxGridColumn* AColumn, int AItemHeight) {
  TcxGridBandRow* Row = static_cast<TcxGridBandedColumn*>(AColumn)->Position()->Row();
  return Row && Row->VisibleIndex() >= 0 ? Row->LineOffset() * AItemHeight : 0;
}

int TcxGridBandedTableViewInfo::GetFooterCellHeight(TcxGridColumn* AColumn, int AItemHeight) {
  return static_cast<TcxGridBandedColumn*>(AColumn)->Position()->LineCount() * AItemHeight;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandedTableViewInfo::CreateFooterPainter(TcxGridFooterViewInfo* AFooter) {
  return std::make_unique<TcxGridBandedFooterPainter>(Canvas(), AFooter);
}

TRect TcxGridBandedTableViewInfo::GetScrollableAreaBoundsHorz() {
  TRect R = ClientBounds();
  for (auto& B : FBands) {
    if (B.Band->FixedKind() == fkLeft) R.Left = std::max(R.Left, B.Bounds.Right);
    if (B.Band->FixedKind() == fkRight) R.Right = std::min(R.Right, B.Bounds.Left);
  }
  return R;
}

void TcxGridBandedTableViewInfo::CalculateBands(int ATop, int ALeft) {
  TcxGridBands* Bands = GridView()->Bands();
  int BandHeaderH = BandHeaderHeight();
  int LeftPos = GridView()->Controller()->LeftPos();
  bool ShowColumnHeaders = GridView()->OptionsView()->Header();
  // Left-fixed bands stay at the left edge, right-fixed ones at the right edge of the
  // client area (or right after the unfixed ones when those end earlier); the rest scroll.
  int FixedLeftWidth = 0, UnfixedWidth = 0, FixedRightWidth = 0;
  for (int I = 0; I < Bands->VisibleCount(); ++I) {
    TcxGridBand* B = Bands->VisibleItems(I);
    int W = BandWidth(B);
    (B->FixedKind() == fkLeft ? FixedLeftWidth : B->FixedKind() == fkRight ? FixedRightWidth : UnfixedWidth) += W;
  }
  int XLeft = ALeft, XNone = ALeft + FixedLeftWidth - LeftPos;
  // Unfixed bands may run under the right-fixed ones.
  int XRight = FClientBounds.Right - FixedRightWidth;
  (void)UnfixedWidth;
  int ColumnsTop = ATop + BandHeaderH;
  for (int I = 0; I < Bands->VisibleCount(); ++I) {
    TcxGridBand* B = Bands->VisibleItems(I);
    int W = BandWidth(B);
    int& X = B->FixedKind() == fkLeft ? XLeft : B->FixedKind() == fkRight ? XRight : XNone;
    TcxGridBandViewInfo Info;
    Info.Band = B;
    Info.Bounds = Rect(X, ATop, X + W, ColumnsTop + FColumnLineHeight * LineCount());
    Info.Header = std::make_unique<TcxGridBandHeaderViewInfo>(this, B);
    Info.Header->Calculate(X, ATop, W, BandHeaderH);
    Info.Header->Visible = BandHeaderH > 0;
    TcxGridBandRows* Rows = B->Rows();
    for (int R = 0; R < Rows->VisibleCount(); ++R) {
      TcxGridBandRow* Row = Rows->VisibleItems(R);
      int CX = X;
      int Top = ColumnsTop + FColumnLineHeight * Row->LineOffset();
      // Every row is stretched or squeezed to the band's width; the columns fixed while
      // one is sized, and those that cannot be sized, keep theirs.
      TcxAutoWidthObject Calculator(Row->VisibleCount());
      for (int CI = 0; CI < Row->VisibleCount(); ++CI) {
        TcxGridBandedColumn* Column = Row->VisibleItems(CI);
        TcxAutoWidthItem* A = Calculator.AppendItem();
        A->MinimumWidth = Column->MinWidth();
        A->PreferredWidth = Column->Width();
        A->KeepWidth = Column->IsBeingSized();
      }
      Calculator.TotalWidth = W;
      Calculator.Calculate();
      for (int CI = 0; CI < Row->VisibleCount(); ++CI) {
        TcxGridBandedColumn* Column = Row->VisibleItems(CI);
        TcxGridColumnHeaderViewInfo* Cell = HeaderViewInfo()->FindItem(Column);
        if (!Cell) continue;
        int CW = CI + 1 == Row->VisibleCount() ? std::max(X + W - CX, 0) : Calculator.ItemAt(CI)->ComputedWidth;
        Cell->AssignedWidth = CW;
        Cell->Calculate(CX, Top, CW, FColumnLineHeight * Column->Position()->LineCount());
        Cell->Visible = ShowColumnHeaders;
        CX += CW;
      }
    }
    X += W;
    FBands.push_back(std::move(Info));
  }
}

TcxCustomGridHitTest* TcxGridBandedTableViewInfo::GetHitTest(int X, int Y) {
  TPoint P{X, Y};
  // The edges that size a column's height and a band's width, as the controller finds them.
  if (IndicatorViewInfo() && PtInRect(Bounds, P) && !GridView()->Controller()->IsPointOverCustomizationForm(
                                                         GetSite() && GetSite()->HandleAllocated() ? GetSite()->ClientToScreen(P) : TPoint{-1, -1})) {
    TcxGridBandedTableController* C = GridView()->Controller();
    if (TcxGridBandedColumn* Column = C->ColumnVertSizingEdgeAt(X, Y)) {
      auto* H = GridHitTests().Instance<TcxGridColumnHeaderVertSizingEdgeHitTest>(P);
      H->GridView = GridView();
      H->Column = Column;
      H->ColumnContainerKind = cckHeader;
      return H;
    }
    if (TcxGridBand* Band = C->BandSizingEdgeAt(X, Y)) {
      auto* H = GridHitTests().Instance<TcxGridBandHeaderSizingEdgeHitTest>(P);
      H->GridView = GridView();
      H->Band = Band;
      H->FromCustomizationForm = false;
      return H;
    }
  }
  if (IndicatorViewInfo() && PtInRect(Bounds, P)) {
    if (TcxCustomGridHitTest* H = IndicatorViewInfo()->GetHitTest(P)) return H;
    // Fixed bands lie over the unfixed ones that scroll beneath them: they are asked first.
    for (TcxGridBandFixedKind Kind : {fkLeft, fkRight, fkNone})
      for (auto& B : FBands)
        if (B.Band->FixedKind() == Kind && B.Header->Visible)
          if (TcxCustomGridHitTest* H = B.Header->GetHitTest(P)) return H;
  }
  TcxCustomGridHitTest* Result = TcxGridTableViewInfo::GetHitTest(X, Y);
  // What the header answers outside its column headers belongs to the band there.
  if (dynamic_cast<TcxGridHeaderHitTest*>(Result))
    for (TcxGridBandFixedKind Kind : {fkLeft, fkRight, fkNone})
      for (auto& B : FBands)
        if (B.Band->FixedKind() == Kind && PtInRect(B.Bounds, P)) {
          auto* H = GridHitTests().Instance<TcxGridBandHitTest>(P);
          H->GridView = GridView();
          H->Band = B.Band;
          H->FromCustomizationForm = false;
          return H;
        }
  return Result;
}

// ---------------------------------------------------------------- painter

namespace {
const TcxGridBandFixedKind PaintPasses[] = {fkLeft, fkRight, fkNone};
}

TColor TcxGridBandedTablePainter::SeparatorColor(TcxGridBandedTableView* AView) {
  TColor C = AView->OptionsView()->FixedBandSeparatorColor();
  return C == clDefault ? AView->LookAndFeelPainter()->DefaultFixedBandSeparatorColor() : C;
}

TRect TcxGridBandedTablePainter::SeparatorBounds(TcxGridBandedTableView* AView, TcxGridBand* ABand,
                                                 const TRect& ABandBounds) {
  int W = AView->OptionsView()->FixedBandSeparatorWidth();
  TcxGridBands* Bands = AView->Bands();
  int Index = ABand->VisibleIndex();
  TRect R = ABandBounds;
  if (W > 0 && ABand->FixedKind() == fkLeft && Index == Bands->GetLastVisibleIndex(fkLeft)) {
    R.Left = std::max(R.Left, R.Right - W);
    return R;
  }
  if (W > 0 && ABand->FixedKind() == fkRight && Index == Bands->GetFirstVisibleIndex(fkRight)) {
    R.Right = std::min(R.Right, R.Left + W);
    return R;
  }
  return TRect{};
}

void TcxGridBandedTablePainter::DrawHeader() {
  auto* Info = static_cast<TcxGridBandedTableViewInfo*>(ViewInfo());
  auto* View = Info->GridView();
  TcxGridHeaderViewInfo* Header = Info->HeaderViewInfo();
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  for (TcxGridBandFixedKind Kind : PaintPasses)
    for (int I = 0; I < Info->BandCount(); ++I) {
      TcxGridBandViewInfo* Band = Info->Bands(I);
      if (Band->Band->FixedKind() != Kind) continue;
      if (Band->Header->Visible) Band->Header->Paint();
      // The band's background shows where its column headers leave room.
      TRect Rows = Band->Bounds;
      Rows.Top = Band->Header->Bounds.Bottom;
      TcxViewParams Background;
      Band->Band->Styles()->GetViewParams(bsBackground, nullptr, nullptr, Background);
      Canvas()->SetBrushColor(Background.Color);
      Canvas()->FillRect(Rows, View->BackgroundBitmaps()->GetBitmap(bbBandBackground));
      if (Header->IsVisible())
        for (int C = 0; C < Header->Count(); ++C) {
          auto* Column = static_cast<TcxGridBandedColumn*>(Header->Items(C)->Column());
          if (Column->Position()->Band() == Band->Band) Header->Items(C)->Paint();
        }
      TRect Separator = SeparatorBounds(View, Band->Band, Band->Bounds);
      if (!IsRectEmpty(Separator)) {
        Canvas()->SetBrushColor(SeparatorColor(View));
        Canvas()->FillRect(Separator);
      }
      Canvas()->ExcludeClipRect(Band->Bounds);
    }
  Canvas()->SetClipRegion(*Saved, rcmCopy);
}

void TcxGridBandedTablePainter::DrawRowCells(TcxGridDataRowViewInfo* ARow) {
  auto* Info = static_cast<TcxGridBandedTableViewInfo*>(ViewInfo());
  auto* View = Info->GridView();
  auto* Rows = static_cast<TcxGridBandedRowsViewInfo*>(Info->RecordsViewInfo());
  if (ARow->IsGroup()) return;  // a group row draws itself whole
  const bool Area = Rows->IsCellsAreaVisible();
  TRect Cells = ARow->CellsAreaBounds();
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  if (Area) Canvas()->IntersectClipRect(Cells);
  for (TcxGridBandFixedKind Kind : PaintPasses)
    for (int B = 0; B < Info->BandCount(); ++B) {
      TcxGridBandViewInfo* Band = Info->Bands(B);
      if (Band->Band->FixedKind() != Kind) continue;
      TRect Item{Band->Bounds.Left, Cells.Top, Band->Bounds.Right, Cells.Bottom};
      if (Area) {
        // The band's cells area item: the separator strip, the grid lines between the
        // band's cells, and the band's content where no cell stands.
        TRect Separator = SeparatorBounds(View, Band->Band, Item);
        if (!IsRectEmpty(Separator)) {
          Canvas()->SetBrushColor(SeparatorColor(View));
          Canvas()->FillRect(Separator);
          Canvas()->ExcludeClipRect(Separator);
        }
        Canvas()->SetBrushColor(Info->GetGridLineColor());
        for (const TRect& Line : Rows->CalculateInnerLines(ARow, Band->Band)) {
          Canvas()->FillRect(Line);
          Canvas()->ExcludeClipRect(Line);
        }
        TcxViewParams P;
        if (View->Styles()->IsCellDrawnSelected(ARow->GridRecord(), nullptr))
          View->Styles()->GetDataCellParams(ARow->GridRecord(), nullptr, P);
        else
          Band->Band->Styles()->GetContentParams(ARow->GridRecord(), P);
        Canvas()->SetBrushColor(P.Color);
        Canvas()->FillRect(Item);
      }
      for (int C = 0; C < ARow->CellCount(); ++C) {
        auto* Column = static_cast<TcxGridBandedColumn*>(ARow->Cells(C)->Item());
        if (Column->Position()->Band() == Band->Band && ARow->Cells(C)->Visible) ARow->Cells(C)->Paint();
      }
      if (Area) Canvas()->ExcludeClipRect(Item);
    }
  Canvas()->SetClipRegion(*Saved, rcmCopy);
}

void TcxGridBandedFooterPainter::DrawItems() {
  auto* Footer = static_cast<TcxGridFooterViewInfo*>(ViewInfo());
  auto* Info = static_cast<TcxGridBandedTableViewInfo*>(Footer->GridViewInfo());
  TRect LeftZone = Footer->Bounds, RightZone = Footer->Bounds;
  LeftZone.Right = LeftZone.Left;
  RightZone.Left = RightZone.Right;
  bool HasLeft = false, HasRight = false;
  for (int I = 0; I < Info->BandCount(); ++I) {
    TcxGridBandViewInfo* Band = Info->Bands(I);
    if (Band->Band->FixedKind() == fkLeft) {
      LeftZone.Right = Band->Bounds.Right;
      HasLeft = true;
    } else if (Band->Band->FixedKind() == fkRight && !HasRight) {
      RightZone.Left = Band->Bounds.Left;
      HasRight = true;
    }
  }
  // The cells come left-fixed first, then right-fixed, then unfixed: each kind is kept out
  // of the zones of the fixed kinds painted before it.
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  TcxGridBandFixedKind Mode = fkLeft;
  for (int I = 0; I < Footer->Count(); ++I) {
    TcxGridFooterCellViewInfo* Cell = Footer->Items(I);
    TcxGridBand* Band = static_cast<TcxGridBandedColumn*>(Cell->Column())->Position()->Band();
    TcxGridBandFixedKind Kind = Band ? Band->FixedKind() : fkNone;
    if (Kind != Mode) {
      if (HasLeft) Canvas()->ExcludeClipRect(LeftZone);
      if (Kind == fkNone && HasRight) Canvas()->ExcludeClipRect(RightZone);
      Mode = Kind;
    }
    Cell->Paint();
  }
  Canvas()->SetClipRegion(*Saved, rcmCopy);
}

// ---------------------------------------------------------------- controller

TcxGridBandedTableView* TcxGridBandedTableController::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableController::GridView());
}

TcxGridBandedTableViewInfo* TcxGridBandedTableController::ViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(TcxGridTableController::ViewInfo());
}

TcxGridBandedColumn* TcxGridBandedTableController::ColumnSizingEdgeAt(int X, int Y) {
  if (!GridView()->OptionsCustomize()->ColumnHorzSizing()) return nullptr;
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  if (!Header || !Header->IsVisible()) return nullptr;
  for (int I = 0; I < Header->Count(); ++I) {
    TcxGridColumnHeaderViewInfo* Cell = Header->Items(I);
    const TRect& R = Cell->Bounds;
    if (Y >= R.Top && Y < R.Bottom && X >= R.Right - 3 && X <= R.Right + 2 && Cell->Column()->Options().HorzSizing)
      return static_cast<TcxGridBandedColumn*>(Cell->Column());
  }
  return nullptr;
}

TcxGridBand* TcxGridBandedTableController::BandSizingEdgeAt(int X, int Y) {
  for (int I = 0; I < ViewInfo()->BandCount(); ++I) {
    TcxGridBandViewInfo* Band = ViewInfo()->Bands(I);
    const TRect& R = Band->Header->Bounds;
    if (Band->Header->Visible && Y >= R.Top && Y < R.Bottom && X >= R.Right - 3 && X <= R.Right + 2 &&
        Band->Band->CanSize())
      return Band->Band;
  }
  return nullptr;
}

TcxGridBandedColumn* TcxGridBandedTableController::ColumnVertSizingEdgeAt(int X, int Y) {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  if (!Header || !Header->IsVisible()) return nullptr;
  for (int I = 0; I < Header->Count(); ++I) {
    if (!static_cast<TcxGridBandedColumn*>(Header->Items(I)->Column())->CanVertSize()) continue;
    const TRect& R = Header->Items(I)->Bounds;
    if (X >= R.Left && X < R.Right - 3 && Y >= R.Bottom - 4 && Y < R.Bottom + 4)
      return static_cast<TcxGridBandedColumn*>(Header->Items(I)->Column());
  }
  return nullptr;
}

bool TcxGridBandedTableController::DropColumn(TcxGridBandedColumn* AColumn, int X, int Y) {
  TcxGridBandedTableViewInfo* Info = ViewInfo();
  TcxGridBand* Band = nullptr;
  int RowIndex = -1, ColIndex = 0;
  if (auto* H = dynamic_cast<TcxGridColumnHeaderHitTest*>(Info->GetHitTest(X, Y))) {
    auto* Target = static_cast<TcxGridBandedColumn*>(H->Column);
    if (Target == AColumn) return false;
    TRect R = Info->HeaderViewInfo()->FindItem(Target)->Bounds;
    Band = Target->Position()->Band();
    RowIndex = Target->Position()->RowIndex();
    ColIndex = Target->Position()->ColIndex() + (X >= (R.Left + R.Right) / 2 ? 1 : 0);
    // Within its own row a column leaves its old place first.
    if (AColumn->Position()->Row() == Target->Position()->Row() && AColumn->Position()->ColIndex() < ColIndex)
      --ColIndex;
  } else {
    // The empty part of a band's rows: a new row right below the row pointed at.
    for (int I = 0; I < Info->BandCount() && !Band; ++I) {
      TcxGridBandViewInfo* B = Info->Bands(I);
      TRect Rows = B->Bounds;
      Rows.Top = B->Header->Bounds.Bottom;
      Rows.Bottom += 20;
      if (!PtInRect(Rows, {X, Y})) continue;
      int LineH = std::max(Info->ColumnHeaderLineHeight(), 1);
      TcxGridBandRows* BandRows = B->Band->Rows();
      int Line = (Y - Rows.Top) / LineH;
      int Visible = BandRows->GetVisibleRowIndexAtLine(Line);
      TcxGridBandRow* Under = Visible >= 0 ? BandRows->VisibleItems(Visible) : nullptr;
      int NewRow = Under ? Under->Index() + 1 : BandRows->Count();
      // A column alone in its row, dropped right above or onto that row, stays where it is.
      TcxGridBandRow* Own = AColumn->Position()->Row();
      if (Own && Own->Count() == 1 && B->Band == AColumn->Position()->Band() &&
          (Under == Own || NewRow == Own->Index() || (!Under && NewRow == Own->Index() + 1)))
        return false;
      Band = B->Band;
      RowIndex = NewRow;
      BandRows->InsertRow(RowIndex);
      ColIndex = 0;
    }
  }
  if (!Band) return false;
  TcxGridBand* From = AColumn->Position()->Band();
  if (From != Band && (Band->Options().HoldOwnColumnsOnly || (From && From->Options().HoldOwnColumnsOnly))) {
    // The empty row asked for stays unused: take it away again.
    if (RowIndex >= 0 && RowIndex < Band->Rows()->Count() && Band->Rows()->Items(RowIndex)->Count() == 0)
      Band->Rows()->RemoveRow(Band->Rows()->Items(RowIndex));
    return false;
  }
  Band->MoveColumn(AColumn, RowIndex, ColIndex);
  return true;
}

bool TcxGridBandedTableController::StartDragAndDrop(TPoint P) {
  TcxCustomGridHitTest* Hit = ViewInfo()->GetHitTest(P);
  if (!dynamic_cast<TcxGridRowSizingEdgeHitTest*>(Hit) && !dynamic_cast<TcxGridColumnHeaderHorzSizingEdgeHitTest*>(Hit) &&
      !dynamic_cast<TcxGridBandHeaderSizingEdgeHitTest*>(Hit) && !dynamic_cast<TcxGridBandHeaderHitTest*>(Hit))
    return false;
  return TcxGridTableController::StartDragAndDrop(P);
}

bool TcxGridBandedTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) {
  auto* Sized = static_cast<TcxGridBandedColumn*>(SizingColumn());
  if (!Sized || AColumn == Sized) return true;
  TcxGridBandRow* Row = Sized->Position()->Row();
  // Only the columns right of the sized one in its band row give or take width; when it is
  // the last of its row, all of them do.
  if (!Row || Sized->Position()->VisibleColIndex() + 1 == Row->VisibleCount()) return false;
  auto* Column = static_cast<TcxGridBandedColumn*>(AColumn);
  return Column->Position()->Row() == Row && Column->Position()->VisibleColIndex() < Sized->Position()->VisibleColIndex();
}

bool TcxGridBandedTableController::IsBandFixedDuringSizing(TcxGridBand* ABand) {
  if (!FSizeBand) return false;
  if (ABand == FSizeBand) return true;
  if (FSizeBand->IsLast()) return false;
  return ABand->VisibleIndex() < FSizeBand->VisibleIndex();
}

void TcxGridBandedTableController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (auto* Edge = dynamic_cast<TcxGridBandHeaderSizingEdgeHitTest*>(ViewInfo()->GetHitTest(X, Y))) {
      // The press itself started a sizing drag; a double click fits the band to its columns.
      Edge->Band->ApplyBestFit();
      return;
    }
  if (Button == mbLeft) {
    if (TcxGridBandedColumn* Column = ColumnVertSizingEdgeAt(X, Y)) {
      FVertSizeColumn = Column;
      FSizeStartY = Y;
      FSizeStartHeight = ViewInfo()->HeaderViewInfo()->FindItem(Column)->Bounds.Height();
      return;
    }
    if (auto* C = dynamic_cast<TcxGridColumnHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y))) {
      if (GridView()->OptionsCustomize()->ColumnMoving && C->Column->Options().Moving) {
        FDragColumn = static_cast<TcxGridBandedColumn*>(C->Column);
        FDragStart = {X, Y};
      }
    } else if (auto* H = dynamic_cast<TcxGridBandHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y))) {
      if (Site() && Site()->CanFocusEx() && !Site()->Focused()) Site()->SetFocus();
      FPressedBand = H->Band;
      GridView()->ViewChanged();
      return;
    }
  }
  TcxGridTableController::MouseDown(Button, Shift, X, Y);
}

void TcxGridBandedTableController::MouseMove(TShiftState Shift, int X, int Y) {
  if (FPressedBand || FVertSizeColumn) return;
  TcxGridTableController::MouseMove(Shift, X, Y);
}

void TcxGridBandedTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FVertSizeColumn) {
    TcxGridBandedColumn* Column = FVertSizeColumn;
    FVertSizeColumn = nullptr;
    // The nearest whole number of lines, at least one.
    int LineH = std::max(ViewInfo()->ColumnHeaderLineHeight(), 1);
    int Height = FSizeStartHeight + Y - FSizeStartY;
    Column->Position()->SetLineCount((2 * Height + LineH) / (2 * LineH));
    return;
  }
  TcxGridBandedColumn* Dragged = FDragColumn;
  FDragColumn = nullptr;
  if (Dragged && Button == mbLeft && !PointInDragThreshold(FDragStart, X, Y)) {
    TcxGridTableController::MouseUp(Button, Shift, X, Y);  // not a click: no sorting
    DropColumn(Dragged, X, Y);
    return;
  }
  if (FPressedBand) {
    // A drag of the header was the band moving object's; a release where it was pressed is
    // a click.
    TcxGridBand* Pressed = FPressedBand;
    FPressedBand = nullptr;
    auto* H = dynamic_cast<TcxGridBandHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y));
    GridView()->LayoutChanged();
    if (H && H->Band == Pressed && PointInDragThreshold(Site()->MouseDownPos(), X, Y)) Pressed->DoHeaderClick();
    return;
  }
  TcxGridTableController::MouseUp(Button, Shift, X, Y);
}

TCursor TcxGridBandedTableController::GetCursor(int X, int Y) {
  if (FSizeBand || ColumnSizingEdgeAt(X, Y) || BandSizingEdgeAt(X, Y)) return crcxGridHorzSize;
  if (FVertSizeColumn || ColumnVertSizingEdgeAt(X, Y)) return crcxGridVertSize;
  return TcxGridTableController::GetCursor(X, Y);
}

TcxGridBandedColumn* TcxGridBandedTableController::ColumnBelowOrAbove(TcxGridBandedColumn* AColumn,
                                                                     TcxGridBandRow* ARow) {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  TcxGridColumnHeaderViewInfo* From = Header ? Header->FindItem(AColumn) : nullptr;
  if (!From || ARow->VisibleCount() == 0) return nullptr;
  int X = (From->Bounds.Left + From->Bounds.Right) / 2;
  for (int I = 0; I < ARow->VisibleCount(); ++I) {
    TcxGridColumnHeaderViewInfo* Cell = Header->FindItem(ARow->VisibleItems(I));
    if (Cell && X >= Cell->Bounds.Left && X < Cell->Bounds.Right) return ARow->VisibleItems(I);
  }
  return ARow->VisibleItems(ARow->VisibleCount() - 1);
}

void TcxGridBandedTableController::KeyDown(Word& Key, TShiftState Shift) {
  auto* Column = dynamic_cast<TcxGridBandedColumn*>(FocusedItem());
  TcxGridBandRow* Row = Column ? Column->Position()->Row() : nullptr;
  if ((Key != VK_DOWN && Key != VK_UP) || Shift.Contains(ssCtrl) || !Row ||
      !GridView()->OptionsSelection()->CellSelect()) {
    TcxGridTableController::KeyDown(Key, Shift);
    return;
  }
  TcxGridBandRows* Rows = Column->Position()->Band()->Rows();
  int Visible = Row->VisibleIndex();
  int Next = Key == VK_DOWN ? Visible + 1 : Visible - 1;
  if (Next >= 0 && Next < Rows->VisibleCount()) {
    if (TcxGridBandedColumn* Target = ColumnBelowOrAbove(Column, Rows->VisibleItems(Next))) SetFocusedItem(Target);
    Key = 0;
    return;
  }
  // Leaving the record: the next record is entered at the band's first (or last) row.
  int Record = FocusedRecordIndex();
  TcxGridTableController::KeyDown(Key, Shift);
  if (FocusedRecordIndex() == Record || Rows->VisibleCount() < 2) return;
  TcxGridBandRow* Entry = Next < 0 ? Rows->LastVisible() : Rows->FirstVisible();
  if (TcxGridBandedColumn* Target = ColumnBelowOrAbove(Column, Entry)) SetFocusedItem(Target);
}

bool TcxGridBandedTableController::CanRemoveBand(TcxGridBand* ABand, bool AFromCustomizationForm) {
  return !AFromCustomizationForm && ABand->Visible() && ABand->CanHide() &&
         (GridView()->OptionsCustomize()->BandHiding || Customization());
}

TcxGridTableCustomizationForm* TcxGridBandedTableController::CreateCustomizationForm() {
  return new TcxGridBandedTableCustomizationForm(this);
}

void TcxGridBandedTableController::ReleaseMouseCaptureObject() {
  FPressedBand = nullptr;
  FSizeBand = nullptr;
  FVertSizeColumn = nullptr;
  FDragColumn = nullptr;
  TcxGridTableController::ReleaseMouseCaptureObject();
}

// ---------------------------------------------------------------- view

TcxGridBandedTableView::TcxGridBandedTableView(TComponent* AOwner)
    : TcxGridTableView(AOwner), FBands(std::make_unique<TcxGridBands>(this)) {}

TcxGridBandedTableView::~TcxGridBandedTableView() {
  // The columns go with the base view, after the bands: they forget their bands first.
  FDestroying = true;
  for (int I = 0; I < ColumnCount(); ++I) Columns(I)->Position()->FBand = nullptr;
  FBands.reset();
}

TcxGridBandedTableController* TcxGridBandedTableView::Controller() const {
  return static_cast<TcxGridBandedTableController*>(TcxGridTableView::Controller());
}
TcxGridBandedTableViewInfo* TcxGridBandedTableView::ViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(TcxGridTableView::ViewInfo());
}
TcxGridBandedTableOptionsView* TcxGridBandedTableView::OptionsView() const {
  return static_cast<TcxGridBandedTableOptionsView*>(TcxGridTableView::OptionsView());
}
TcxGridBandedTableOptionsCustomize* TcxGridBandedTableView::OptionsCustomize() const {
  return static_cast<TcxGridBandedTableOptionsCustomize*>(TcxGridTableView::OptionsCustomize());
}

TcxGridBandedTableViewStyles* TcxGridBandedTableView::Styles() const {
  return static_cast<TcxGridBandedTableViewStyles*>(TcxGridTableView::Styles());
}

std::unique_ptr<TcxCustomGridViewStyles> TcxGridBandedTableView::CreateStyles() {
  return std::make_unique<TcxGridBandedTableViewStyles>(this);
}

std::unique_ptr<TcxGridTableOptionsCustomize> TcxGridBandedTableView::CreateOptionsCustomize() {
  return std::make_unique<TcxGridBandedTableOptionsCustomize>(this);
}

void TcxGridBandedTableView::ApplySavedColumnPositions() {
  std::vector<TcxGridBandedColumnPosition*> Positions;
  for (int I = 0; I < ColumnCount(); ++I) Positions.push_back(Columns(I)->Position());
  std::stable_sort(Positions.begin(), Positions.end(), [](auto* A, auto* B) {
    if (A->BandIndex() != B->BandIndex()) return A->BandIndex() < B->BandIndex();
    if (A->FSavedRowIndex != B->FSavedRowIndex) return A->FSavedRowIndex < B->FSavedRowIndex;
    return A->FSavedColIndex < B->FSavedColIndex;
  });
  BeginUpdate();
  for (TcxGridBandedColumnPosition* P : Positions) {
    P->FApplying = true;
    try {
      P->SetRowIndex(P->FSavedRowIndex);
      P->SetColIndex(P->FSavedColIndex);
    } catch (...) {
      P->FApplying = false;
      EndUpdate();
      throw;
    }
    P->FApplying = false;
  }
  RefreshVisibleItemsList();
  EndUpdate();
}

void TcxGridBandedTableView::Loaded() {
  TcxGridTableView::Loaded();
  // Every column joins the band it was read with (the bands may have come after it).
  BeginUpdate();
  for (int I = 0; I < ColumnCount(); ++I) {
    TcxGridBandedColumnPosition* P = Columns(I)->Position();
    P->FApplying = true;
    P->SetBandIndex(P->FSavedBandIndex);
    P->FApplying = false;
  }
  EndUpdate();
  ApplySavedColumnPositions();
}

void TcxGridBandedTableView::AfterSettingsLoaded() {
  TcxGridTableView::AfterSettingsLoaded();
  ApplySavedColumnPositions();
}

void TcxGridBandedTableView::AssignView(TcxCustomGridView* ASource) {
  if (auto* S = dynamic_cast<TcxGridBandedTableView*>(ASource)) {
    BeginUpdate();
    while (FBands->Count() > S->Bands()->Count()) FBands->Delete(FBands->Count() - 1);
    while (FBands->Count() < S->Bands()->Count()) FBands->Add();
    for (int I = 0; I < FBands->Count(); ++I) FBands->Items(I)->Assign(S->Bands()->Items(I));
    EndUpdate();
    OnBandPosChanged = S->OnBandPosChanged;
    OnBandSizeChanged = S->OnBandSizeChanged;
    OnCustomDrawBandHeader = S->OnCustomDrawBandHeader;
  }
  TcxGridTableView::AssignView(ASource);
  if (auto* S = dynamic_cast<TcxGridBandedTableView*>(ASource)) {
    OptionsCustomize()->Assign(S->OptionsCustomize());
    // The columns were copied one by one in item order: their rows and places are put back
    // as the source has them, from the top left of every band.
    for (int I = 0; I < ColumnCount() && I < S->ColumnCount(); ++I) {
      TcxGridBandedColumnPosition* From = S->Columns(I)->Position();
      TcxGridBandedColumnPosition* To = Columns(I)->Position();
      To->FSavedRowIndex = From->RowIndex();
      To->FSavedColIndex = From->ColIndex();
    }
    ApplySavedColumnPositions();
  }
}

void TcxGridBandedTableView::DefineProperties(TFiler* Filer) {
  TcxGridTableView::DefineProperties(Filer);
  auto ReadBands = [this](TReader* Reader) {
    cxReadStoredList(Reader, this, [this] { FBands->Clear(); }, [this] { return FBands->Add(); });
  };
  auto WriteBands = [this](TWriter* Writer) {
    cxWriteStoredList(Writer, FBands->Count(), [this](int I) { return FBands->Items(I); });
  };
  Filer->DefineProperty("Bands", ReadBands, WriteBands, FBands->Count() > 0);
}

void TcxGridBandedTableView::DoBandPosChanged(TcxGridBand* ABand) {
  if (auto Handler = OnBandPosChanged) Handler(this, ABand);
}

void TcxGridBandedTableView::DoCustomDrawBandHeader(TcxCanvas* ACanvas, TcxGridBandHeaderViewInfo* AViewInfo,
                                                    bool& ADone) {
  if (auto Handler = OnCustomDrawBandHeader) Handler(this, ACanvas, AViewInfo, ADone);
}

void TcxGridBandedTableView::DoBandSizeChanged(TcxGridBand* ABand) {
  if (auto Handler = OnBandSizeChanged) Handler(this, ABand);
}

void TcxGridBandedTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem) {
  if (auto* Column = dynamic_cast<TcxGridBandedColumn*>(AItem))
    if (TcxGridBandRow* Row = Column->Position()->Row()) Row->RefreshVisibleItems();
  TcxGridTableView::ItemVisibilityChanged(AItem);
}

std::unique_ptr<TcxCustomGridController> TcxGridBandedTableView::CreateController() {
  return std::make_unique<TcxGridBandedTableController>(this);
}
std::unique_ptr<TcxCustomGridPainter> TcxGridBandedTableView::CreatePainter() {
  return std::make_unique<TcxGridBandedTablePainter>(this);
}
std::unique_ptr<TcxCustomGridViewInfo> TcxGridBandedTableView::CreateViewInfo() {
  return std::make_unique<TcxGridBandedTableViewInfo>(this);
}
std::unique_ptr<TcxCustomGridOptionsView> TcxGridBandedTableView::CreateOptionsView() {
  return std::make_unique<TcxGridBandedTableOptionsView>(this);
}

TcxCustomGridTableItem* TcxGridBandedTableView::NewItem() { return new TcxGridBandedColumn(this); }

void TcxGridBandedTableView::ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) {
  if (!FBands) return;  // still under construction
  TcxGridTableView::ArrangeVisibleItems(AItems);
  // A column shows only inside a visible band.
  std::erase_if(AItems, [](TcxCustomGridTableItem* AItem) {
    TcxGridBand* Band = static_cast<TcxGridBandedColumn*>(AItem)->Position()->Band();
    return !Band || !Band->Visible();
  });
  auto Rank = [](TcxGridBandFixedKind K) { return K == fkLeft ? 0 : K == fkRight ? 1 : 2; };
  std::stable_sort(AItems.begin(), AItems.end(), [&](TcxCustomGridTableItem* A, TcxCustomGridTableItem* B) {
    auto* P = static_cast<TcxGridBandedColumn*>(A)->Position();
    auto* Q = static_cast<TcxGridBandedColumn*>(B)->Position();
    int KP = Rank(P->Band()->FixedKind()), KQ = Rank(Q->Band()->FixedKind());
    if (KP != KQ) return KP < KQ;
    if (P->VisibleBandIndex() != Q->VisibleBandIndex()) return P->VisibleBandIndex() < Q->VisibleBandIndex();
    if (P->VisibleRowIndex() != Q->VisibleRowIndex()) return P->VisibleRowIndex() < Q->VisibleRowIndex();
    return P->VisibleColIndex() < Q->VisibleColIndex();
  });
}

// ---------------------------------------------------------------- bands on the customization form

TRAVEL_IMPLEMENT_CLASS(TcxGridBandHeaderMovingObject, TcxGridDragAndDropObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableBandsListBox, TcxCustomGridTableItemsListBox)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableCustomizationForm, TcxGridTableCustomizationForm)

TRAVEL_IMPLEMENT_CLASS(TcxGridBandSizingObject, TcxCustomGridSizingObject)

TClass TcxGridBandHeaderSizingEdgeHitTest::DragAndDropObjectClass() const {
  return Band && Band->CanSize() ? TcxGridBandSizingObject::StaticClass() : nullptr;
}

TcxGridBandedTableView* TcxGridBandSizingObject::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

void TcxGridBandSizingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  FBand = static_cast<TcxGridBandHitTest*>(AHitTest)->Band;
}

TRect TcxGridBandSizingObject::GetSizingItemBounds() {
  TcxGridBandViewInfo* Info = BandedView()->ViewInfo()->FindBand(FBand);
  return Info ? Info->Bounds : TRect();
}

int TcxGridBandSizingObject::GetCurrentSize() {
  return BandedView()->ViewInfo()->CheckBandWidth(FBand, TcxCustomGridSizingObject::GetCurrentSize());
}

void TcxGridBandSizingObject::BeginDragAndDrop() {
  FStartSize = GetSizingItemBounds().Width();
  BandedView()->Controller()->SetSizedBand(FBand);
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

void TcxGridBandSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  TcxGridBandedTableController* C = BandedView()->Controller();
  C->EndDragAndDrop();
  int Size = GetCurrentSize();
  if (Accepted && Size != FStartSize) {
    // Still the sizing band while the widths are applied: the bands left of it keep theirs.
    try {
      FBand->ApplyUserWidth(Size);
    } catch (...) {
      C->SetSizedBand(nullptr);
      throw;
    }
    C->SetSizedBand(nullptr);
    BandedView()->SizeChanged();
    BandedView()->DoBandSizeChanged(FBand);
  }
  C->SetSizedBand(nullptr);
}

TClass TcxGridBandHeaderHitTest::DragAndDropObjectClass() const {
  return Band && Band->CanMove() ? TcxGridBandHeaderMovingObject::StaticClass() : nullptr;
}

int TcxGridBandedTableViewInfo::GetBandInsertionIndex(TPoint P) {
  if (BandCount() == 0) return -1;
  TRect First = Bands(0)->Header->Bounds;
  if (P.Y < First.Top - 20 || P.Y >= First.Bottom + 20 || P.X < First.Left) return -1;
  for (int I = 0; I < BandCount(); ++I) {
    const TRect& R = Bands(I)->Header->Bounds;
    if (P.X < (R.Left + R.Right) / 2) return I;
  }
  return P.X < ClientBounds().Right ? BandCount() : -1;
}

TcxGridBandedTableView* TcxGridBandHeaderMovingObject::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

void TcxGridBandHeaderMovingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxGridDragAndDropObject::Init(P, AHitTest);
  auto* H = static_cast<TcxGridBandHitTest*>(AHitTest);
  FBand = H->Band;
  FFromForm = H->FromCustomizationForm;
  FPlace = P;
}

TCursor TcxGridBandHeaderMovingObject::GetDragAndDropCursor(bool Accepted) {
  if (Accepted) return crArrow;
  return BandedView()->Controller()->CanRemoveBand(FBand, FFromForm) ? TCursor(crcxGridRemove) : TCursor(crcxGridNoDrop);
}

void TcxGridBandHeaderMovingObject::BeginDragAndDrop() {
  if (auto* Form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Controller()->CustomizationForm()))
    Form->ActivateBandsPage();
  TcxGridDragAndDropObject::BeginDragAndDrop();
}

void TcxGridBandHeaderMovingObject::DragAndDrop(TPoint P, bool& Accepted) {
  bool OnForm = Controller()->IsPointOverCustomizationForm(Site()->ClientToScreen(P));
  int Index = OnForm ? -1 : BandedView()->ViewInfo()->GetBandInsertionIndex(P);
  if (OnForm != FOnForm || Index != FIndex || P != FPlace) {
    FOnForm = OnForm;
    FIndex = Index;
    FPlace = P;
    Site()->Invalidate();
  }
  Accepted = Index != -1 || OnForm;
  TcxGridDragAndDropObject::DragAndDrop(P, Accepted);
}

bool TcxGridBandHeaderMovingObject::IsInsertionMeaningful() {
  if (FIndex < 0) return false;
  TcxGridBands* Bands = BandedView()->Bands();
  int First = Bands->GetFirstVisibleIndex(FBand->FixedKind());
  int Last = Bands->GetLastVisibleIndex(FBand->FixedKind());
  if (First < 0) {
    // No shown band of its kind yet: the kind's own end of the header.
    First = FBand->FixedKind() == fkLeft ? 0 : FBand->FixedKind() == fkRight ? Bands->VisibleCount()
                                                                               : Bands->GetLastVisibleIndex(fkLeft) + 1;
    Last = First - 1;
  }
  if (FIndex < First || FIndex > Last + 1) return false;
  int Visible = FBand->VisibleIndex();
  return Visible < 0 || (FIndex != Visible && FIndex != Visible + 1);
}

TRect TcxGridBandHeaderMovingObject::GetArrowAreaBounds() {
  TcxGridBandedTableViewInfo* Info = BandedView()->ViewInfo();
  if (Info->BandCount() == 0) return Info->Bounds;
  if (FIndex < Info->BandCount()) return Info->Bands(FIndex)->Header->Bounds;
  TRect R = Info->Bands(Info->BandCount() - 1)->Header->Bounds;
  R.Left = R.Right;
  return R;
}

void TcxGridBandHeaderMovingObject::PaintMarks(TcxCanvas* ACanvas) {
  TRect Image = Rect(FPlace.X - 40, FPlace.Y - 9, FPlace.X + 40, FPlace.Y + 9);
  PaintGridHeaderImage(ACanvas, GridView(), nullptr, FBand->Caption(), FBand->HeaderAlignmentHorz(), Image, cxbsNormal);
  if (!IsInsertionMeaningful()) return;
  TRect Area = GetArrowAreaBounds();
  for (int Kind : {1, 3}) {
    TRect R = Kind == 1 ? Rect(Area.Left - 5, Area.Top - 9, Area.Left + 6, Area.Top)
                        : Rect(Area.Left - 5, Area.Bottom, Area.Left + 6, Area.Bottom + 9);
    if (R.Top < ViewInfo()->Bounds.Top) OffsetRect(R, 0, ViewInfo()->Bounds.Top - R.Top);
    ACanvas->SetBrushColor(clLime);
    ACanvas->Pen()->SetColor(clBlack);
    ACanvas->Polygon(TcxGridColumnHeaderMovingObject::ArrowPolygon(Kind, R));
  }
}

void TcxGridBandHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  TcxGridDragAndDropObject::EndDragAndDrop(Accepted);
  Controller()->EndDragAndDrop();
  if (!Accepted) return;
  TcxGridBandedTableView* View = BandedView();
  TcxGridBands* Bands = View->Bands();
  bool Changed = false;
  if (FIndex < 0 && View->Controller()->CanRemoveBand(FBand, FFromForm)) {
    FBand->SetVisible(false);
    Changed = true;
  } else if (IsInsertionMeaningful()) {
    int Target;
    if (FIndex == 0)
      Target = 0;
    else if (FIndex >= Bands->VisibleCount())
      Target = Bands->Count();
    else if (Bands->VisibleItems(FIndex)->FixedKind() == FBand->FixedKind())
      Target = Bands->VisibleItems(FIndex)->Index();
    else
      Target = Bands->VisibleItems(FIndex - 1)->Index() + 1;
    if (FBand->Index() < Target) --Target;
    View->BeginUpdate();
    FBand->SetIndex(Target);
    FBand->SetVisible(true);
    View->EndUpdate();
    Changed = true;
  }
  if (Changed) View->DoBandPosChanged(FBand);
}

TcxGridBand* TcxGridBandedTableBandsListBox::Bands(int AIndex) { return static_cast<TcxGridBand*>(Items()->Objects(AIndex)); }

void TcxGridBandedTableBandsListBox::RefreshItems() {
  TcxCustomGridTableItemsListBox::RefreshItems();
  auto* View = static_cast<TcxGridBandedTableView*>(GridView());
  if (!View) return;
  Items()->BeginUpdate();
  Items()->Clear();
  for (int I = 0; I < View->Bands()->Count(); ++I) {
    TcxGridBand* Band = View->Bands()->Items(I);
    if (!Band->Hidden() && !Band->Visible()) Items()->AddObject(Band->Caption(), Band);
  }
  Items()->EndUpdate();
}

TcxCustomGridHitTest* TcxGridBandedTableBandsListBox::CreateHitTest(int AIndex) {
  auto* H = GridHitTests().Instance<TcxGridBandHeaderHitTest>(TPoint{0, 0});
  H->GridView = GridView();
  H->Band = Bands(AIndex);
  H->FromCustomizationForm = true;
  return H;
}

void TcxGridBandedTableCustomizationForm::CreateTabSheets() {
  TcxGridTableCustomizationForm::CreateTabSheets();
  auto* View = static_cast<TcxGridBandedTableView*>(Controller()->GridView());
  FBandsPage = AddPage(cxLoadResourceString(&scxGridCustomizationFormBandsPageCaption), View->OptionsCustomize()->BandMoving);
}

void TcxGridBandedTableCustomizationForm::CreateControls() {
  TcxGridTableCustomizationForm::CreateControls();
  FBandsListBox = new TcxGridBandedTableBandsListBox(this);
  FBandsListBox->SetGridView(Controller()->GridView());
  FBandsListBox->SetAlign(alClient);
  FBandsListBox->SetParent(FBandsPage);
  FBandsListBox->RefreshItems();
}

void TcxGridBandedTableCustomizationForm::RefreshData() {
  TcxGridTableCustomizationForm::RefreshData();
  if (FBandsListBox) FBandsListBox->RefreshItems();
}

void TcxGridBandedTableCustomizationForm::ActivateBandsPage() {
  if (FBandsPage->TabVisible()) PageControl()->SetActivePage(FBandsPage);
}

// ---------------------------------------------------------------- published properties

TRAVEL_PUBLISHED(TcxGridBandOptions) {
  using O = TcxGridBandOptions;
  P.Property("HoldOwnColumnsOnly", &O::HoldOwnColumnsOnly, &O::HoldOwnColumnsOnly).Default(false);
  P.Property("Moving", &O::Moving, &O::Moving).Default(true);
  P.Property("Sizing", &O::Sizing, &O::Sizing).Default(true);
}

TRAVEL_PUBLISHED(TcxGridBand) {
  using B = TcxGridBand;
  P.Property("Caption", &B::Caption, &B::SetCaption);
  P.Property("FixedKind", &B::FixedKind, &B::SetFixedKind).Default(fkNone);
  P.Property("HeaderAlignmentHorz", &B::HeaderAlignmentHorz, &B::SetHeaderAlignmentHorz).Default(taCenter);
  P.Property("HeaderAlignmentVert", &B::HeaderAlignmentVert, &B::SetHeaderAlignmentVert).Default(vaCenter);
  P.Property("Hidden", &B::Hidden, &B::SetHidden).Default(false);
  P.Property("Options", &B::GetOptions);
  P.Property("Styles", &B::Styles);
  P.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  P.Property("Width", &B::Width, &B::SetWidth).Default(0);
}

TRAVEL_PUBLISHED(TcxGridBandedColumnPosition) {
  using O = TcxGridBandedColumnPosition;
  P.Property("BandIndex", &O::BandIndex, &O::SetBandIndex).NoDefault();
  P.Property("ColIndex", &O::ColIndex, &O::SetColIndex).NoDefault();
  P.Property("LineCount", &O::LineCount, &O::SetLineCount).Default(1);
  P.Property("RowIndex", &O::RowIndex, &O::SetRowIndex).NoDefault();
}

TRAVEL_PUBLISHED(TcxGridBandedColumn) {
  using C = TcxGridBandedColumn;
  P.Property("Position", &C::Position);
  P.Property("VertSizing", &C::VertSizing, &C::SetVertSizing).Default(true);
}

TRAVEL_PUBLISHED(TcxGridBandedTableOptionsView) {
  using O = TcxGridBandedTableOptionsView;
  P.Property("BandHeaderEndEllipsis", &O::BandHeaderEndEllipsis, &O::SetBandHeaderEndEllipsis).Default(false);
  P.Property("BandHeaderHeight", &O::BandHeaderHeight, &O::SetBandHeaderHeight).Default(0);
  P.Property("BandHeaderLineCount", &O::BandHeaderLineCount, &O::SetBandHeaderLineCount).Default(1);
  P.Property("BandHeaders", &O::BandHeaders, &O::SetBandHeaders).Default(true);
  P.Property("FixedBandSeparatorColor", &O::FixedBandSeparatorColor, &O::SetFixedBandSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property("FixedBandSeparatorWidth", &O::FixedBandSeparatorWidth, &O::SetFixedBandSeparatorWidth).Default(2);
}

TRAVEL_PUBLISHED(TcxGridBandedTableOptionsCustomize) {
  using O = TcxGridBandedTableOptionsCustomize;
  P.Property("BandHiding", &O::BandHiding, &O::BandHiding).Default(false);
  P.Property("BandMoving", &O::BandMoving, &O::BandMoving).Default(true);
  P.Property("BandSizing", &O::BandSizing, &O::BandSizing).Default(true);
  P.Property("ColumnVertSizing", &O::ColumnVertSizing, &O::SetColumnVertSizing).Default(true);
}

TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableViewStyleSheet, TcxCustomStyleSheet)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)

namespace {
[[maybe_unused]] const bool BandedSheetRegistered = [] {
  RegisterClass(TcxGridBandedTableViewStyleSheet::StaticClass());
  return true;
}();
}  // namespace

std::unique_ptr<TcxCustomGridBackgroundBitmaps> TcxGridBandedTableView::CreateBackgroundBitmaps() {
  return std::make_unique<TcxGridBandedTableBackgroundBitmaps>(this);
}

TRAVEL_PUBLISHED(TcxGridBandedTableViewStyles) {
  cxPublishStyleSlot(P, "BandBackground", vsBandBackground);
  cxPublishStyleSlot(P, "BandHeader", vsBandHeader);
}

TRAVEL_PUBLISHED(TcxGridBandedTableViewStyleSheet) {
  P.Property("Styles", &TcxGridBandedTableViewStyleSheet::GetStyles,
             [](TcxGridBandedTableViewStyleSheet& Self, TcxGridBandedTableViewStyles* Value) { Self.SetStyles(Value); });
}

TRAVEL_PUBLISHED(TcxGridBandedTableBackgroundBitmaps) {
  cxPublishBitmapSlot(P, "BandBackground", bbBandBackground);
  cxPublishBitmapSlot(P, "BandHeader", bbBandHeader);
}

TRAVEL_PUBLISHED(TcxGridBandStyles) {
  using S = TcxGridBandStyles;
  P.Property("Background", &S::Background, &S::SetBackground);
  P.Property("Content", &S::Content, &S::SetContent);
  P.Property("Header", &S::Header, &S::SetHeader);
}
