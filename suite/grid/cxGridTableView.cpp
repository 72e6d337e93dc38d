#include "suite/grid/cxGridTableView.h"

#include "suite/grid/cxGridDetailsSite.h"

#include <algorithm>
#include <exception>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxDataSummary.h"
#include "platform/rtl/Strings.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxListBox.h"
#include "suite/foundation/cxClasses.h"
#include "platform/ui/TabCtrls.h"
#include "suite/grid/cxGrid.h"
#include "suite/editors-extra/cxLookupGrid.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ControlTypeInfo.h"
#include "suite/data/cxDataTypeInfo.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridTableView, TcxCustomGridTableView)

namespace {
struct TViewRegistration {
  TViewRegistration() { cxGridRegisteredViews().Register(TcxGridTableView::StaticClass(), "Table"); }
  ~TViewRegistration() { cxGridRegisteredViews().Unregister(TcxGridTableView::StaticClass()); }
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

// After painting clipped to R: the clip is ASaved again, less what was painted in R and took
// itself out of the clip.
void RestoreClipKeepingExclusions(TcxCanvas* ACanvas, TcxRegion& ASaved, const TRect& R) {
  std::unique_ptr<TcxRegion> Inside = ACanvas->GetClipRegion();
  ACanvas->SetClipRegion(ASaved, rcmCopy);
  ACanvas->ExcludeClipRect(R);
  std::unique_ptr<TcxRegion> Widened = ACanvas->GetClipRegion();
  Widened->Combine(*Inside, rcmUnion);
  ACanvas->SetClipRegion(*Widened, rcmCopy);
}
}  // namespace

// ---------------------------------------------------------------- record hit tests

TcxCustomGridRecord* TcxGridRecordHitTest::GridRecord() const {
  if (!FViewData) return nullptr;
  if (FIsNewItemRecord) return FViewData->NewItemRecord();
  return FGridRecordIndex >= 0 && FGridRecordIndex < FViewData->RecordCount() ? FViewData->Records(FGridRecordIndex)
                                                                             : nullptr;
}

void TcxGridRecordHitTest::SetGridRecord(TcxCustomGridRecord* ARecord) {
  FViewData = ARecord ? ARecord->ViewData() : nullptr;
  FGridRecordIndex = ARecord ? ARecord->Index() : -1;
  FIsNewItemRecord = ARecord && ARecord->IsNewItemRecord();
}

// ---------------------------------------------------------------- columns and options

TcxGridTableView* TcxGridColumn::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableItem::GridView());
}

void TcxGridColumn::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridColumn*>(Source)) {
    FFooterAlignmentHorz = S->FFooterAlignmentHorz;
    FFooterAlignmentHorzAssigned = S->FFooterAlignmentHorzAssigned;
    if (S->FHeaderGlyph) HeaderGlyph()->Assign(S->FHeaderGlyph.get());
    else if (FHeaderGlyph) FHeaderGlyph->Assign(nullptr);
    FHeaderGlyphAlignmentHorz = S->FHeaderGlyphAlignmentHorz;
    FHeaderGlyphAlignmentVert = S->FHeaderGlyphAlignmentVert;
    OnHeaderClick = S->OnHeaderClick;
    OnUserFiltering = S->OnUserFiltering;
    OnCustomDrawHeader = S->OnCustomDrawHeader;
    OnCustomDrawFooterCell = S->OnCustomDrawFooterCell;
  }
  TcxCustomGridTableItem::Assign(Source);
}

void TcxGridColumn::DoUserFiltering(const Variant& AValue, const String& ADisplayText) {
  if (auto Handler = OnUserFiltering) Handler(this, AValue, ADisplayText);
}

TAlignment TcxGridColumn::FooterAlignmentHorz() {
  return FFooterAlignmentHorzAssigned ? FFooterAlignmentHorz : DataBinding()->DefaultAlignment();
}

void TcxGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  if (FFooterAlignmentHorzAssigned && FFooterAlignmentHorz == Value) return;
  FFooterAlignmentHorz = Value;
  FFooterAlignmentHorzAssigned = true;
  Changed(false);
}

std::unique_ptr<TcxCustomGridTableItemStyles> TcxGridColumn::CreateStyles() {
  return std::make_unique<TcxGridColumnStyles>(this);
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

namespace {

// The column's cell in the focused record as laid out; none.
TcxGridDataCellViewInfo* FocusedCellOf(TcxGridColumn* AColumn) {
  TcxGridTableView* View = AColumn->GridView();
  if (!View->ViewInfo() || !View->ViewInfo()->RecordsViewInfo() || !View->Controller()->FocusedRecord()) return nullptr;
  TcxCustomGridRowViewInfo* Row = View->ViewInfo()->RecordsViewInfo()->FindRecord(View->Controller()->FocusedRecord());
  return Row ? Row->FindCell(AColumn) : nullptr;
}

}  // namespace

void TcxGridColumn::InitFocusedCellEditStyle(TcxCustomEditStyle* AStyle) {
  if (TcxGridDataCellViewInfo* Cell = FocusedCellOf(this)) {
    // The cell's look as it is now (the record may have been selected or focused since it
    // was last painted).
    Cell->CalculateParams();
    Cell->InitEditStyle(AStyle);
  }
}

TRect TcxGridColumn::GetFocusedCellEditBounds() {
  TcxGridTableView* View = GridView();
  TcxGridDataCellViewInfo* Cell = FocusedCellOf(this);
  if (!Cell) return TRect();
  // One pixel inside the content, where the cell's own drawing puts the value.
  TRect R = Cell->GetContentBounds();
  InflateRect(R, -1, -1);
  // A cell cut by the right or bottom edge keeps the editor inside the view.
  if (HidesClippedEdit()) {
    TRect Area = View->ViewInfo()->GetEditClipArea();
    R.Right = std::min(R.Right, Area.Right);
    R.Bottom = std::min(R.Bottom, Area.Bottom);
  }
  return R;
}

bool TcxGridColumn::IsRightOfView() { return IsVisible() && VisibleIndex() == GridView()->VisibleColumnCount() - 1; }

bool TcxGridColumn::IsFocusedCellClipped() {
  if (!HidesClippedEdit()) return false;
  TRect R = GetFocusedCellEditBounds(), Area = GridView()->ViewInfo()->ClientBounds();
  return R.Left < Area.Left || R.Top < Area.Top || R.Right > Area.Right || R.Bottom > Area.Bottom;
}

TBitmap* TcxGridColumn::HeaderGlyph() {
  if (!FHeaderGlyph) {
    FHeaderGlyph = std::make_unique<TBitmap>();
    FHeaderGlyph->SetOnChange([this](TObject*) { Changed(true); });
  }
  return FHeaderGlyph.get();
}

void TcxGridColumn::SetHeaderGlyph(TBitmap* Value) {
  HeaderGlyph()->Assign(Value);
  Changed(true);
}

void TcxGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value) {
  if (FHeaderGlyphAlignmentHorz == Value) return;
  FHeaderGlyphAlignmentHorz = Value;
  Changed(true);
}

void TcxGridColumn::SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value) {
  if (FHeaderGlyphAlignmentVert == Value) return;
  FHeaderGlyphAlignmentVert = Value;
  Changed(true);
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
void TcxGridTableOptionsView::SetHeaderEndEllipsis(bool Value) {
  if (FHeaderEndEllipsis == Value) return;
  FHeaderEndEllipsis = Value;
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
void TcxGridTableOptionsView::Assign(TPersistent* Source) {
  // Through the setters: a value already so changes nothing, each other one has the effect
  // setting it has (the new-item row tells the data controller).
  if (auto* S = dynamic_cast<TcxGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(S->CellAutoHeight());
    SetCellEndEllipsis(S->CellEndEllipsis());
    SetColumnAutoWidth(S->ColumnAutoWidth());
    SetDataRowHeight(S->DataRowHeight());
    SetExpandButtonsForEmptyDetails(S->ExpandButtonsForEmptyDetails());
    SetFooter(S->Footer());
    SetGridLineColor(S->GridLineColor());
    SetGridLines(S->GridLines());
    SetGroupByBox(S->GroupByBox());
    SetGroupFooters(S->GroupFooters());
    SetGroupRowHeight(S->GroupRowHeight());
    SetHeader(S->Header());
    SetHeaderAutoHeight(S->HeaderAutoHeight());
    SetHeaderEndEllipsis(S->HeaderEndEllipsis());
    SetHeaderHeight(S->HeaderHeight());
    SetIndicator(S->Indicator());
    SetIndicatorWidth(S->IndicatorWidth());
    SetNewItemRow(S->NewItemRow());
    SetNewItemRowInfoText(S->NewItemRowInfoText());
    SetNewItemRowSeparatorColor(S->NewItemRowSeparatorColor());
    SetNewItemRowSeparatorWidth(S->NewItemRowSeparatorWidth());
    SetRowSeparatorColor(S->RowSeparatorColor());
    SetRowSeparatorWidth(S->RowSeparatorWidth());
  }
  TcxCustomGridTableOptionsView::Assign(Source);
}

void TcxGridTableOptionsView::SetRowSeparatorColor(TColor Value) {
  if (FRowSeparatorColor == Value) return;
  FRowSeparatorColor = Value;
  Changed(false);
}

void TcxGridTableOptionsView::SetRowSeparatorWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FRowSeparatorWidth == Value) return;
  FRowSeparatorWidth = Value;
  Changed(true);
}

void TcxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {
  if (FExpandButtonsForEmptyDetails == Value) return;
  FExpandButtonsForEmptyDetails = Value;
  Changed(false);
}

void TcxGridTableOptionsView::SetIndicatorWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FIndicatorWidth == Value) return;
  FIndicatorWidth = Value;
  Changed(true);
}

TcxGridTableOptionsView::TcxGridTableOptionsView(TcxCustomGridView* AGridView)
    : TcxCustomGridTableOptionsView(AGridView), FNewItemRowInfoText(cxLoadResourceString(&scxGridNewItemRowInfoText)) {}

void TcxGridTableOptionsView::SetNewItemRow(bool Value) {
  if (FNewItemRow == Value) return;
  FNewItemRow = Value;
  auto* View = static_cast<TcxCustomGridTableView*>(GridView());
  // Telling the data controller cancels an edit in progress.
  View->DataController()->SetNewItemRowShown(Value);
  View->ViewData()->CheckNewItemRecord();
  Changed(true);
}
void TcxGridTableOptionsView::SetNewItemRowInfoText(const String& Value) {
  if (FNewItemRowInfoText == Value) return;
  FNewItemRowInfoText = Value;
  Changed(false);
}
void TcxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {
  if (FNewItemRowSeparatorColor == Value) return;
  FNewItemRowSeparatorColor = Value;
  Changed(false);
}
void TcxGridTableOptionsView::SetNewItemRowSeparatorWidth(int Value) {
  if (Value < 2) Value = 2;
  if (FNewItemRowSeparatorWidth == Value) return;
  FNewItemRowSeparatorWidth = Value;
  Changed(true);
}
void TcxGridTableOptionsView::SetGroupFooters(TcxGridGroupFootersMode Value) {
  if (FGroupFooters == Value) return;
  FGroupFooters = Value;
  Changed(true);
}

// ---------------------------------------------------------------- preview

void TcxGridPreview::SetAutoHeight(bool Value) {
  if (FAutoHeight == Value) return;
  FAutoHeight = Value;
  // A hidden preview takes no room: nothing to measure again until it is shown.
  if (FVisible) Changed(true);
}
void TcxGridPreview::SetColumn(TcxGridColumn* Value) {
  if (Value && Value->GridView() != GridView()) Value = nullptr;
  if (FColumn == Value) return;
  TcxGridColumn* Old = FColumn;
  FColumn = Value;
  // The preview column leaves the headers and the customization form as a column hidden
  // does: it hands the focus on and ends a search in it. The one before comes back as its
  // own Visible says.
  auto* View = static_cast<TcxGridTableView*>(GridView());
  cxInOneUpdate(View, [&] {
    if (Old) View->ItemVisibilityChanged(Old);
    if (Value) View->ItemVisibilityChanged(Value);
    Changed(true);
  });
}
void TcxGridPreview::ColumnRemoved(const TcxCustomGridTableItem* AColumn) {
  if (!AColumn || FColumn != AColumn) return;
  // Leaving, the column is shown nowhere: the view takes it off its lists itself.
  FColumn = nullptr;
  Changed(true);
}
void TcxGridPreview::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridPreview*>(Source)) {
    SetAutoHeight(S->FAutoHeight);
    // A clone has the pattern's columns at the same places; any other view's column is not
    // one this view can show (SetColumn leaves it none).
    TcxGridColumn* Column = S->FColumn;
    auto* View = static_cast<TcxGridTableView*>(GridView());
    if (Column && View->IsAssigningPattern())
      Column = Column->Index() < View->ColumnCount() ? View->Columns(Column->Index()) : nullptr;
    SetColumn(Column);
    SetLeftIndent(S->FLeftIndent);
    SetMaxLineCount(S->FMaxLineCount);
    SetPlace(S->FPlace);
    SetRightIndent(S->FRightIndent);
    SetVisible(S->FVisible);
  }
  TcxCustomGridOptions::Assign(Source);
}

void TcxGridPreview::DefineProperties(TFiler* Filer) {
  TcxCustomGridOptions::DefineProperties(Filer);
  auto* View = static_cast<TcxGridTableView*>(GridView());
  cxDefineItemReference(Filer, "Column", this, View, FColumn,
                        [this](TcxCustomGridTableItem* AItem) { SetColumn(dynamic_cast<TcxGridColumn*>(AItem)); });
}

void TcxGridPreview::SetLeftIndent(int Value) {
  if (Value < 0) Value = 0;
  if (FLeftIndent == Value) return;
  FLeftIndent = Value;
  if (FVisible) Changed(true);
}
void TcxGridPreview::SetMaxLineCount(int Value) {
  if (Value < 0) Value = 0;
  if (FMaxLineCount == Value) return;
  FMaxLineCount = Value;
  if (FVisible) Changed(true);
}
void TcxGridPreview::SetPlace(TcxGridPreviewPlace Value) {
  if (FPlace == Value) return;
  FPlace = Value;
  if (FVisible) Changed(true);
}
void TcxGridPreview::SetRightIndent(int Value) {
  if (Value < 0) Value = 0;
  if (FRightIndent == Value) return;
  FRightIndent = Value;
  if (FVisible) Changed(true);
}
void TcxGridPreview::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(true);
}

// ---------------------------------------------------------------- styles

void TcxGridTableViewStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxCustomGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
  if (!GridView()) return;
  TcxCustomLookAndFeelPainterClass P = GridView()->GetPainter();
  switch (Index) {
    case vsHeader:
      AParams.Color = P->DefaultHeaderColor();
      AParams.TextColor = P->DefaultHeaderTextColor();
      break;
    // The indicator lies on the header colour but keeps the content's text colour.
    case vsIndicator: AParams.Color = P->DefaultHeaderColor(); break;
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
    // The info text and the preview lie on their record's content look.
    case vsNewItemRowInfoText:
      GetContentParams(static_cast<TcxCustomGridRecord*>(const_cast<void*>(AData)), nullptr, AParams);
      AParams.TextColor = clGrayText;
      break;
    case vsPreview:
      // The records' own content look: asked of this class, the preview column's would be
      // the preview's again.
      TcxCustomGridTableViewStyles::GetContentParams(
          static_cast<TcxCustomGridRecord*>(const_cast<void*>(AData)),
          TableView() && TableView()->Preview() ? TableView()->Preview()->Column() : nullptr, AParams);
      AParams.TextColor = P->DefaultPreviewTextColor();
      break;
    default: break;
  }
}

TcxGridTableView* TcxGridTableViewStyles::TableView() const { return dynamic_cast<TcxGridTableView*>(GridView()); }

void TcxGridTableViewStyles::GetHeaderParams(TcxGridColumn* AColumn, TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetHeaderStyle; Handler && TableView()) Handler(TableView(), AColumn, Style);
  GetViewParams(vsHeader, AColumn, Style, AParams);
  if (AColumn && AColumn->Styles()) Overlay(AColumn->Styles()->GetHeaderStyle(), AParams);
}

void TcxGridTableViewStyles::GetFooterParams(TcxGridColumn* AColumn, TcxViewParams& AParams,
                                             TcxCustomGridRecord* ARecord) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetFooterStyle; Handler && TableView()) Handler(TableView(), ARecord, AColumn, Style);
  GetViewParams(vsFooter, AColumn, Style, AParams);
  if (AColumn && AColumn->Styles()) Overlay(AColumn->Styles()->GetFooterStyle(ARecord), AParams);
}

void TcxGridTableViewStyles::GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel, TcxViewParams& AParams) {
  if (ARecord) ALevel = ARecord->Level();
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetGroupStyle; Handler && TableView()) Handler(TableView(), ARecord, ALevel, Style);
  GetViewParams(vsGroup, ARecord, Style, AParams);
}

void TcxGridTableViewStyles::GetPreviewParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetPreviewStyle; Handler && TableView()) Handler(TableView(), ARecord, AItem, Style);
  GetViewParams(vsPreview, ARecord, Style, AParams);
}

void TcxGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxViewParams& AParams) {
  if (auto* Column = dynamic_cast<TcxGridColumn*>(AItem); Column && Column->IsPreview())
    GetPreviewParams(ARecord, AItem, AParams);
  else if (!AItem && dynamic_cast<TcxGridGroupRow*>(ARecord))
    GetGroupParams(ARecord, ARecord->Level(), AParams);
  else
    TcxCustomGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
}

void TcxGridTableViewStyles::Assign(TPersistent* Source) {
  TcxCustomGridTableViewStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridTableViewStyles*>(Source)) {
    OnGetFooterStyle = S->OnGetFooterStyle;
    OnGetGroupStyle = S->OnGetGroupStyle;
    OnGetHeaderStyle = S->OnGetHeaderStyle;
    OnGetPreviewStyle = S->OnGetPreviewStyle;
  }
}

TcxStyle* TcxGridColumnStyles::GetHeaderStyle() {
  TcxStyle* Style = nullptr;
  auto* Column = dynamic_cast<TcxGridColumn*>(Item());
  if (auto Handler = OnGetHeaderStyle; Handler && Column) Handler(Column->GridView(), Column, Style);
  return Style ? Style : Header();
}

TcxStyle* TcxGridColumnStyles::GetFooterStyle(TcxCustomGridRecord* ARecord) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetFooterStyle; Handler && Item()) Handler(Item()->GridView(), ARecord, Item(), Style);
  return Style ? Style : Footer();
}

void TcxGridColumnStyles::Assign(TPersistent* Source) {
  TcxCustomGridTableItemStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridColumnStyles*>(Source)) {
    OnGetFooterStyle = S->OnGetFooterStyle;
    OnGetHeaderStyle = S->OnGetHeaderStyle;
  }
}

// ---------------------------------------------------------------- cells

TcxGridTableCellViewInfo::TcxGridTableCellViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo), FGridViewInfo(AGridViewInfo) {}

TcxGridTableView* TcxGridTableCellViewInfo::GridView() const { return FGridViewInfo->GridView(); }

TBitmap* TcxGridTableCellViewInfo::ViewBackgroundBitmap(int ASlot) {
  return GridView()->BackgroundBitmaps()->GetBitmap(ASlot);
}

// The part of the view each cell belongs to gives its background picture.
TBitmap* TcxGridColumnHeaderViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbHeader); }
TBitmap* TcxGridHeaderViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbHeader); }
TBitmap* TcxCustomGridIndicatorItemViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbIndicator); }
TBitmap* TcxGridIndicatorViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbBackground); }
TBitmap* TcxGridGroupByBoxViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbGroupByBox); }
TBitmap* TcxGridFilterViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbFilterBox); }
TBitmap* TcxGridFooterCellViewInfo::GetBackgroundBitmap() { return Container()->GetBackgroundBitmap(); }
TBitmap* TcxGridFooterViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbFooter); }
// A selected cell shows the selection colour instead.
TBitmap* TcxGridTableDataCellViewInfo::GetBackgroundBitmap() {
  if (GetSelected()) return nullptr;
  return ViewBackgroundBitmap(bbContent);
}
TBitmap* TcxGridPreviewCellViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbPreview); }

bool TcxGridTableCellViewInfo::GetSelected() {
  // The looks are reset when the focus or the selection moves; a row's cells may ask the row
  // before the row's own looks are worked out again.
  if (!FSelectedCalculated || !ParamsCalculated()) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

bool TcxGridTableCellViewInfo::CalculateSelected() {
  return GridView()->DrawCellSelected(GetGridRecord(), nullptr, true, this);
}

void TcxGridTableCellViewInfo::CalculateParams() {
  FSelectedCalculated = false;
  TcxCustomGridCellViewInfo::CalculateParams();
}

bool TcxGridTableCellViewInfo::HasCustomDrawBackground() { return IsPart() && GridView()->HasCustomDrawPartBackground(); }

bool TcxGridTableCellViewInfo::CustomDrawBackground(TcxCanvas* ACanvas) {
  return GridView()->DoCustomDrawPartBackground(ACanvas, this);
}

// ---------------------------------------------------------------- parts

TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridTableCellViewInfo(AGridViewInfo) {}

TcxCustomGridPartViewInfo::~TcxCustomGridPartViewInfo() {
  if (!FStacked) return;
  auto& Parts = GridViewInfo()->FParts;
  Parts.erase(std::remove(Parts.begin(), Parts.end(), this), Parts.end());
}

void TcxCustomGridPartViewInfo::AfterConstruction() {
  TcxGridTableCellViewInfo::AfterConstruction();
  if (GetIsStacked() && !FStacked) {
    GridViewInfo()->FParts.push_back(this);
    FStacked = true;
  }
}

void TcxCustomGridPartViewInfo::GetPartBounds(TRect& ABounds) { GridViewInfo()->CalculatePartBounds(this, ABounds); }

void TcxCustomGridPartViewInfo::CalculateHidden() {
  FCalculatedHeight = 0;
  Bounds = TRect();
}

void TcxCustomGridPartViewInfo::CalculateShown() {
  FCalculatedHeight = CalculateHeight();
  TRect R;
  GetPartBounds(R);
  Calculate(R.Left, R.Top, R.Width(), R.Height());
}

void TcxCustomGridPartViewInfo::CalculatePart() {
  if (IsVisible() || GetCalculatesWhenHidden())
    CalculateShown();
  else
    CalculateHidden();
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridPartViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxCustomGridPartPainter>(ACanvas, this);
}

bool TcxCustomGridIndicatorItemViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawIndicatorCell(); }

bool TcxCustomGridIndicatorItemViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool Done = false;
  GridView()->DoCustomDrawIndicatorCell(ACanvas, this, Done);
  return Done;
}

bool TcxGridTableDataCellViewInfo::HasCustomDraw() { return FItem->OnCustomDrawCell || GridView()->OnCustomDrawCell; }

bool TcxGridTableDataCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  // The column's handler first; when it does not draw, the view's.
  auto ItemHandler = FItem->OnCustomDrawCell;
  auto ViewHandler = GridView()->OnCustomDrawCell;
  bool Done = false;
  if (ItemHandler) ItemHandler(GridView(), ACanvas, this, Done);
  if (!Done && ViewHandler) ViewHandler(GridView(), ACanvas, this, Done);
  return Done;
}


// ---------------------------------------------------------------- column header painters

void TcxGridColumnHeaderSortingMarkPainter::DoPaint() {
  TcxGridColumnHeaderAreaViewInfo* V = ViewInfo();
  V->GridView()->GetPainter()->DrawSortArrow(Canvas(), V->Bounds, V->Column()->SortOrder() == soAscending);
}

void TcxGridColumnHeaderFilterButtonPainter::DoPaint() {
  auto* V = static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(ViewInfo());
  V->GridView()->GetPainter()->DrawFilterDropDownButton(Canvas(), V->Bounds, V->GetButtonState(IsMainCanvasInUse()),
                                                        V->IsActive());
}

void TcxGridColumnHeaderGlyphPainter::DoPaint() {
  TcxGridColumnHeaderAreaViewInfo* V = ViewInfo();
  Canvas()->DrawGlyph(V->Bounds.Left, V->Bounds.Top, V->Column()->HeaderGlyph(), true, clNone);
}

void TcxGridColumnHeaderPainter::DoPaint() {
  TcxGridColumnHeaderViewInfo* V = ViewInfo();
  if (!V->DoCustomDraw(Canvas())) DrawContent();
  if (IsMainCanvasInUse() && V->GetIsPressed()) DrawPressed();
}

void TcxGridColumnHeaderPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* V = ViewInfo();
  // Drawn elsewhere than on the view (the picture of a dragged header) the header is at
  // rest: neither hot nor pressed, its filter button too.
  const bool OnView = IsMainCanvasInUse();
  TcxButtonState State = !OnView ? cxbsNormal : V->GetIsPressed() ? cxbsPressed : V->IsHot() ? cxbsHot : cxbsNormal;
  V->GridView()->GetPainter()->DrawHeader(Canvas(), V->Bounds, V->GetTextAreaBounds(), V->Neighbors(), V->GetBorders(),
                                          State, V->AlignmentHorz, V->AlignmentVert, V->MultiLinePainting,
                                          V->GetShowEndEllipsis(), V->Text, V->Params.Font, V->Params.TextColor,
                                          V->Params.Color, V->BackgroundBitmapDrawer());
  DrawAreas();
}

void TcxGridColumnHeaderPainter::DrawAreas() {
  TcxGridColumnHeaderViewInfo* V = ViewInfo();
  for (int I = 0; I < V->AreaCount(); ++I) V->Areas(I)->Paint(Canvas());
}

void TcxGridColumnHeaderPainter::DrawPressed() {
  TcxGridColumnHeaderViewInfo* V = ViewInfo();
  V->GridView()->GetPainter()->InvertHeader(Canvas(), V->Bounds);
}


// ---------------------------------------------------------------- column strips

TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo) {}

TcxGridColumnContainerViewInfo::~TcxGridColumnContainerViewInfo() = default;

void TcxGridColumnContainerViewInfo::CreateItems() {
  const int Count = GetColumnCount();
  for (int I = 0; I < Count; ++I) FItems.push_back(GetItemClass(GetColumn(I)));
}

std::unique_ptr<TcxGridColumnHeaderViewInfo> TcxGridColumnContainerViewInfo::GetItemClass(TcxGridColumn* AColumn) {
  auto Item = std::make_unique<TcxGridColumnHeaderViewInfo>(this, AColumn);
  Item->AfterConstruction();
  return Item;
}

TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::FindItem(TcxGridColumn* AColumn) const {
  for (auto& Item : FItems)
    if (Item->Column() == AColumn) return Item.get();
  return nullptr;
}

int TcxGridColumnContainerViewInfo::ItemHeight() {
  if (FItemHeight < 0) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

int TcxGridColumnContainerViewInfo::CalculateItemHeight() {
  TcxViewParams P;
  GetViewParams(P);
  return GetCanvas()->FontHeight(P.Font ? P.Font : GetCanvas()->Font()) + 4 +
         2 * GridView()->GetPainter()->HeaderEdgeWidth();
}

int TcxGridColumnContainerViewInfo::GetColumnMinWidth(TcxGridColumn* AColumn) { return AColumn->MinWidth(); }

int TcxGridColumnContainerViewInfo::GetColumnWidth(TcxGridColumn* AColumn) { return AColumn->Width(); }

TcxHeaderNeighbors TcxGridColumnContainerViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn) {
  (void)AColumn;
  return {};
}

int TcxGridColumnContainerViewInfo::GetColumnIndent(TcxGridColumn* AColumn) {
  return AColumn->VisibleIndex() == 0 ? GridViewInfo()->GetFirstColumnIndent() : 0;
}

TRect TcxGridColumnContainerViewInfo::GetZoneAreaBounds() {
  TRect R = Bounds;
  R.Right = GridViewInfo()->ClientBounds().Right;
  return R;
}

std::unique_ptr<TcxGridColumnContainerZone> TcxGridColumnContainerViewInfo::GetZone(TPoint P) {
  if (!IsVisible() || !PtInRect(GetZoneAreaBounds(), P)) return nullptr;
  // A point left of an item's middle drops before that item.
  for (int I = 0; I < Count(); ++I) {
    const TRect& R = Items(I)->Bounds;
    if (P.X < (R.Left + R.Right) / 2) return std::make_unique<TcxGridColumnContainerZone>(I);
  }
  return std::make_unique<TcxGridColumnContainerZone>(Count());
}

void TcxGridColumnContainerViewInfo::ResetCalculatedParams() {
  TcxCustomGridPartViewInfo::ResetCalculatedParams();
  for (auto& Item : FItems) Item->ResetCalculatedParams();
}

void TcxGridColumnContainerViewInfo::Offset(int DX, int DY) {
  TcxCustomGridPartViewInfo::Offset(DX, DY);
  for (auto& Item : FItems) Item->Offset(DX, DY);
}

TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

// ---------------------------------------------------------------- column header areas

TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo)
    : TcxGridTableCellViewInfo(AColumnHeaderViewInfo->GridViewInfo()), FColumnHeaderViewInfo(AColumnHeaderViewInfo) {}

TcxGridColumn* TcxGridColumnHeaderAreaViewInfo::Column() const { return FColumnHeaderViewInfo->Column(); }

void TcxGridColumnHeaderAreaViewInfo::Calculate(const TRect& ACellBounds, TRect& ATextAreaBounds) {
  const bool TakesText = GetTakesTextSpace();
  TRect R = TakesText ? ATextAreaBounds : ACellBounds;
  const int W = CalculateWidth(), H = CalculateHeight();
  if (W != 0) switch (GetAlignmentHorz()) {
      case taRightJustify:
        R.Left = R.Right - W;
        if (TakesText) ATextAreaBounds.Right = R.Left;
        break;
      case taCenter:
        R.Left += (R.Width() - W) / 2;
        R.Right = R.Left + W;
        break;
      default:
        R.Right = R.Left + W;
        if (TakesText) ATextAreaBounds.Left = R.Right;
        break;
    }
  if (H != 0) switch (GetAlignmentVert()) {
      case vaBottom: R.Top = R.Bottom - H; break;
      case vaCenter:
        R.Top += (R.Height() - H) / 2;
        R.Bottom = R.Top + H;
        break;
      default: R.Bottom = R.Top + H; break;
    }
  TcxGridTableCellViewInfo::Calculate(R.Left, R.Top, R.Width(), R.Height());
}

void TcxGridColumnHeaderAreaViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  FColumnHeaderViewInfo->InitHitTest(AHitTest);
}

template <class THitTest>
THitTest* TcxGridColumnHeaderAreaViewInfo::MakeColumnHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<THitTest>(P);
  H->GridView = GridView();
  H->Column = Column();
  H->ColumnContainerKind = FColumnHeaderViewInfo->ContainerKind();
  return H;
}

int TcxGridColumnHeaderSortingMarkViewInfo::CalculateHeight() { return GridView()->GetPainter()->SortArrowSize().cy; }
int TcxGridColumnHeaderSortingMarkViewInfo::CalculateWidth() { return GridView()->GetPainter()->SortArrowSize().cx; }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderSortingMarkViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderSortingMarkPainter>(ACanvas, this);
}

void TcxGridColumnHeaderHorzSizingEdgeViewInfo::Calculate(const TRect& ACellBounds, TRect& ATextAreaBounds) {
  TcxGridColumnHeaderAreaViewInfo::Calculate(ACellBounds, ATextAreaBounds);
  // 4 pixels inside the cell and 4 over the next one: the edge is asked before the next
  // cell is.
  Offset(CalculateWidth() / 2, 0);
}

TcxCustomGridHitTest* TcxGridColumnHeaderHorzSizingEdgeViewInfo::MakeHitTest(TPoint P) {
  // An option changed since the layout counts at once.
  if (!ColumnHeaderViewInfo()->GetHasSizingEdge()) return nullptr;
  return MakeColumnHitTest<TcxGridColumnHeaderHorzSizingEdgeHitTest>(P);
}

TcxGridColumnHeaderFilterButtonViewInfo::~TcxGridColumnHeaderFilterButtonViewInfo() {
  // A view on its way out frees its view infos after its own table part is gone: its
  // controller, which outlives them, is reached through the base view.
  auto* C = dynamic_cast<TcxGridTableController*>(
      static_cast<const TcxCustomGridViewInfo*>(GridViewInfo())->GridView()->Controller());
  if (C && C->HasFilterPopup() && C->FilterPopup()->OwnerButton() == this) C->FilterPopup()->SetOwnerButton(nullptr);
}

int TcxGridColumnHeaderFilterButtonViewInfo::CalculateHeight() { return GridView()->GetPainter()->FilterButtonSize().cy; }
int TcxGridColumnHeaderFilterButtonViewInfo::CalculateWidth() { return GridView()->GetPainter()->FilterButtonSize().cx; }

bool TcxGridColumnHeaderFilterButtonViewInfo::IsActive() {
  return GridView()->DataController()->Filter()->FindItemByItemLink(Column()) != nullptr;
}

TcxButtonState TcxGridColumnHeaderFilterButtonViewInfo::GetButtonState(bool AOnView) {
  if (!AOnView) return cxbsNormal;
  TcxGridTableController* C = GridView()->Controller();
  // A grouped column shown in the header row too has a button in each place: only the one
  // whose list is open is pressed.
  if (C->HasFilterPopup() && C->FilterPopup()->IsVisible() && C->FilterPopup()->OwnerButton() == this) return cxbsPressed;
  return C->IsFilterButtonHot(Column(), ColumnHeaderViewInfo()->ContainerKind()) ? cxbsHot : cxbsNormal;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderFilterButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderFilterButtonPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridColumnHeaderFilterButtonViewInfo::MakeHitTest(TPoint P) {
  if (!ColumnHeaderViewInfo()->GetHasFilterButton()) return nullptr;
  return MakeColumnHitTest<TcxGridColumnHeaderFilterButtonHitTest>(P);
}

TAlignment TcxGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return Column()->HeaderGlyphAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderGlyphViewInfo::GetAlignmentVert() { return Column()->HeaderGlyphAlignmentVert(); }
int TcxGridColumnHeaderGlyphViewInfo::CalculateHeight() { return Column()->HeaderGlyph()->Height(); }
int TcxGridColumnHeaderGlyphViewInfo::CalculateWidth() { return Column()->HeaderGlyph()->Width(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderGlyphViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderGlyphPainter>(ACanvas, this);
}

// ---------------------------------------------------------------- column header

TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer,
                                                         TcxGridColumn* AColumn)
    : TcxGridTableCellViewInfo(AContainer->GridViewInfo()), FColumn(AColumn), FContainer(AContainer) {}

TcxGridColumnHeaderViewInfo::~TcxGridColumnHeaderViewInfo() = default;

void TcxGridColumnHeaderViewInfo::AfterConstruction() {
  TcxGridTableCellViewInfo::AfterConstruction();
  EnumAreas([this](std::unique_ptr<TcxGridColumnHeaderAreaViewInfo> AArea) { FAreas.push_back(std::move(AArea)); });
}

void TcxGridColumnHeaderViewInfo::EnumAreas(
    const std::function<void(std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>)>& AAdd) {
  if (GetHasSizingEdge()) AAdd(std::make_unique<TcxGridColumnHeaderHorzSizingEdgeViewInfo>(this));
  if (GetHasFilterButton()) AAdd(std::make_unique<TcxGridColumnHeaderFilterButtonViewInfo>(this));
  if (GetHasSortingMark()) AAdd(std::make_unique<TcxGridColumnHeaderSortingMarkViewInfo>(this));
  if (GetHasGlyph()) AAdd(std::make_unique<TcxGridColumnHeaderGlyphViewInfo>(this));
}

TcxHeaderNeighbors TcxGridColumnHeaderViewInfo::Neighbors() const { return FContainer->GetColumnNeighbors(FColumn); }

bool TcxGridColumnHeaderViewInfo::GetHasSortingMark() const { return FColumn->SortOrder() != soNone; }

bool TcxGridColumnHeaderViewInfo::GetHasFilterButton() const {
  if (!FColumn->GridView()->OptionsCustomize()->ColumnFiltering() || !FColumn->Options().Filtering) return false;
  // Only an editor that can filter its values (a picture or a blob cannot) offers the list.
  TcxCustomEditProperties* P = FColumn->GetProperties();
  return P != nullptr && (P->GetSupportedOperations() & 4) != 0;
}

bool TcxGridColumnHeaderViewInfo::GetHasGlyph() const {
  TcxGridColumn* C = FColumn;
  return C->HeaderGlyph() && !C->HeaderGlyph()->Empty();
}

TcxGridColumnHeaderFilterButtonViewInfo* TcxGridColumnHeaderViewInfo::FilterButton() const {
  return FindArea<TcxGridColumnHeaderFilterButtonViewInfo>();
}

// The rectangles of the areas, empty for an area the cell does not have.
TRect TcxGridColumnHeaderViewInfo::FilterButtonBounds() {
  auto* A = FilterButton();
  return A ? A->Bounds : TRect();
}

TRect TcxGridColumnHeaderViewInfo::SortingMarkBounds() {
  auto* A = FindArea<TcxGridColumnHeaderSortingMarkViewInfo>();
  return A ? A->Bounds : TRect();
}

TRect TcxGridColumnHeaderViewInfo::GlyphBounds() {
  auto* A = FindArea<TcxGridColumnHeaderGlyphViewInfo>();
  return A ? A->Bounds : TRect();
}

bool TcxGridColumnHeaderViewInfo::GetHasSizingEdge() { return ContainerKind() == cckHeader && FColumn->CanHorzSize(); }

TRect TcxGridColumnHeaderViewInfo::SizingEdgeBounds() {
  auto* A = FindArea<TcxGridColumnHeaderHorzSizingEdgeViewInfo>();
  return A ? A->Bounds : TRect();
}

bool TcxGridColumnHeaderViewInfo::HasLeftArea() {
  for (auto& A : FAreas)
    if (A->GetTakesTextSpace() && A->GetAlignmentHorz() == taLeftJustify) return true;
  return false;
}

bool TcxGridColumnHeaderViewInfo::HasRightArea() {
  for (auto& A : FAreas)
    if (A->GetTakesTextSpace() && A->GetAlignmentHorz() == taRightJustify) return true;
  return false;
}

void TcxGridColumnHeaderViewInfo::CalculateTextArea() {
  // The areas are placed in list order against what is left of the text area; the caption
  // then keeps 2 pixels from the areas on either side.
  FTextAreaBounds = TcxGridTableCellViewInfo::GetTextAreaBounds();
  for (auto& A : FAreas) A->Calculate(Bounds, FTextAreaBounds);
  if (HasLeftArea()) FTextAreaBounds.Left += 2;
  if (HasRightArea()) FTextAreaBounds.Right -= 2;
}

void TcxGridColumnHeaderViewInfo::UpdateVisibility(int ALeft, int AWidth) {
  const TRect Client = GridViewInfo()->ClientBounds();
  Visible = ALeft < Client.Right && Client.Left < ALeft + AWidth;
}

void TcxGridColumnHeaderViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  if (AWidth == -1) AWidth = CalculateWidth();
  UpdateVisibility(ALeftBound, AWidth);
  TcxGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateTextArea();
}

void TcxGridColumnHeaderViewInfo::CalculateParams() {
  TcxGridTableCellViewInfo::CalculateParams();
  CalculateTextArea();
}

void TcxGridColumnHeaderViewInfo::ResetCalculatedParams() {
  TcxGridTableCellViewInfo::ResetCalculatedParams();
  for (auto& A : FAreas) A->ResetCalculatedParams();
}

void TcxGridColumnHeaderViewInfo::Offset(int DX, int DY) {
  TcxGridTableCellViewInfo::Offset(DX, DY);
  OffsetRect(FTextAreaBounds, DX, DY);
  for (auto& A : FAreas) A->Offset(DX, DY);
}

int TcxGridColumnHeaderViewInfo::GetBestFitWidth() {
  CalculateParams();
  TcxCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->SetFont(Params.Font);
  int Width = GetBorderWidthIfShown(bLeft) + GetBorderWidthIfShown(bRight) + Canvas->TextWidth(Text) + 4;
  if (HasLeftArea()) Width += 2;
  if (HasRightArea()) Width += 2;
  for (auto& A : FAreas)
    if (A->GetTakesTextSpace()) Width += A->CalculateWidth();
  return Width;
}

int TcxGridColumnHeaderViewInfo::CalculateHeight() {
  int TextHeight;
  if (GetMultiLine() && Bounds.Width() > 0) {
    // Measured in the text area of the bounds the cell has now.
    CalculateTextArea();
    TRect R = GetTextAreaBounds();
    R.Bottom = R.Top + 1;
    if (Params.Font) GetCanvas()->SetFont(Params.Font);
    GetCanvas()->CalcTextRect(Text, R, cxtfWordBreak);
    TextHeight = R.Height();
  } else
    TextHeight = GetCanvas()->FontHeight(Params.Font ? Params.Font : GetCanvas()->Font());
  return TextHeight + 4 + 2 * GetBorderWidth(bTop);
}

int TcxGridColumnHeaderViewInfo::CalculateWidth() {
  return AssignedWidth >= 0 ? AssignedWidth : FContainer->GetColumnWidth(FColumn);
}

TAlignment TcxGridColumnHeaderViewInfo::GetAlignmentHorz() { return FColumn->HeaderAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderViewInfo::GetAlignmentVert() { return FColumn->HeaderAlignmentVert(); }
bool TcxGridColumnHeaderViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->HeaderEndEllipsis(); }

TcxBorders TcxGridColumnHeaderViewInfo::GetBorders() {
  // A side the look leaves to the neighbour (the ultra-flat look's left side beside another
  // header) is that neighbour's line: the caption keeps its margin from that line, not from
  // a border of its own.
  return GridView()->GetPainter()->HeaderEdgeSet(Neighbors());
}

int TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  return GetCellBorderWidth();
}

int TcxGridColumnHeaderViewInfo::GetCellBorderWidth() { return GridView()->GetPainter()->HeaderEdgeWidth(); }

String TcxGridColumnHeaderViewInfo::GetText() { return FColumn->Caption(); }

void TcxGridColumnHeaderViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetHeaderParams(FColumn, AParams);
}

bool TcxGridColumnHeaderViewInfo::GetMultiLine() { return FContainer->GetItemsAutoHeight(); }

bool TcxGridColumnHeaderViewInfo::GetMultiLinePainting() {
  return TcxGridTableCellViewInfo::GetMultiLinePainting() || GridViewInfo()->HeaderViewInfo()->GetItemsMultiLinePainting();
}

bool TcxGridColumnHeaderViewInfo::IsHot() {
  TcxGridTableController* C = GridView()->Controller();
  return C->HotColumn() == FColumn && C->HotColumnKind() == ContainerKind();
}

bool TcxGridColumnHeaderViewInfo::GetIsPressed() {
  return State() == gcsPressed || GridView()->Controller()->PressedColumn() == FColumn;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridColumnHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridColumnHeaderPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridColumnHeaderHitTest>(P);
  H->GridView = GridView();
  H->Column = FColumn;
  H->ColumnContainerKind = ContainerKind();
  return H;
}

bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (!GetIsPressable()) return TcxGridTableCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton != mbLeft) return false;
  TcxGridTableView* View = GridView();
  if (dynamic_cast<TcxGridColumnHeaderHorzSizingEdgeHitTest*>(AHitTest)) {
    // The press itself started the sizing drag; a double click fits the column.
    if (AShift.Contains(ssDouble)) FColumn->ApplyBestFit();
    return true;
  }
  if (dynamic_cast<TcxGridColumnHeaderFilterButtonHitTest*>(AHitTest)) {
    View->Controller()->FilterPopup()->PopupFor(FilterButton());
    return true;
  }
  // The second press of a double click is not another click: the first press already
  // clicked the header, and a second would sort the column back the other way.
  if (AShift.Contains(ssDouble)) return true;
  View->Controller()->SetPressedColumn(FColumn);
  FColumn->DoHeaderClick();  // this cell may be gone afterwards: nothing of it is used
  return true;
}

// ---------------------------------------------------------------- column strip painters

void TcxGridColumnContainerPainter::DrawContent() {
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  Canvas()->IntersectClipRect(GetContentClipBounds());
  try {
    if (DrawItemsFirst()) {
      DrawItems();
      DrawContainerContent();
    } else {
      DrawContainerContent();
      DrawItems();
    }
  } catch (...) {
    Canvas()->SetClipRegion(*Saved, rcmCopy);
    throw;
  }
  // The cells keep themselves out of the clip: the first header cell reaches over the
  // indent left of the part, where the view's background, painted last, must leave it.
  RestoreClipKeepingExclusions(Canvas(), *Saved, GetContentClipBounds());
}

void TcxGridColumnContainerPainter::DrawItems() {
  TcxGridColumnContainerViewInfo* V = ViewInfo();
  for (int I = 0; I < V->Count(); ++I) V->Items(I)->Paint(Canvas());
}

bool TcxGridHeaderPainter::DrawItemsFirst() { return ViewInfo()->GridView()->GetPainter()->HeaderItemsPaintedFirst(); }

void TcxGridHeaderPainter::DrawContainerContent() {
  // A handler that leaves the drawing to the header changes its colours for this painting
  // only.
  TcxViewParams Saved;
  ViewInfo()->SaveParams(Saved);
  ViewInfo()->DoCustomDrawBackground(Canvas());
  ViewInfo()->RestoreParams(Saved);
}

TRect TcxGridHeaderPainter::GetContentClipBounds() {
  TRect R = ViewInfo()->Bounds;
  R.Left -= ViewInfo()->GridViewInfo()->GetFirstColumnIndent();
  return R;
}

// ---------------------------------------------------------------- header

int TcxGridHeaderViewInfoSpecific::GetItemHeight() { return FContainerViewInfo->ItemHeight(); }

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo) {}

TcxGridHeaderViewInfo::~TcxGridHeaderViewInfo() = default;

void TcxGridHeaderViewInfo::AfterConstruction() {
  TcxGridColumnContainerViewInfo::AfterConstruction();
  FSpecific = GridViewInfo()->GetHeaderSpecificClass(this);
}

void TcxGridHeaderViewInfo::GetPartBounds(TRect& ABounds) {
  TcxGridColumnContainerViewInfo::GetPartBounds(ABounds);
  OffsetRect(ABounds, GridViewInfo()->GetFirstColumnIndent(), 0);
}

TcxGridColumn* TcxGridHeaderViewInfo::GetColumn(int AIndex) { return GridView()->VisibleColumns(AIndex); }

int TcxGridHeaderViewInfo::GetColumnCount() { return GridView()->VisibleColumnCount(); }

TcxHeaderNeighbors TcxGridHeaderViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn) {
  TcxHeaderNeighbors Result;
  const int Index = AColumn->VisibleIndex();
  if (Index > 0) Result.Include(hnLeft);
  if (Index < GetColumnCount() - 1) Result.Include(hnRight);
  return Result;
}

bool TcxGridHeaderViewInfo::IsVisible() { return GridView()->OptionsView()->Header(); }

bool TcxGridHeaderViewInfo::GetItemsAutoHeight() { return GridView()->OptionsView()->HeaderAutoHeight(); }

bool TcxGridHeaderViewInfo::GetIsAutoWidth() { return GridView()->OptionsView()->ColumnAutoWidth(); }

bool TcxGridHeaderViewInfo::GetHasFixedHeight() { return GridView()->OptionsView()->HeaderHeight() != 0; }

bool TcxGridHeaderViewInfo::GetItemsMultiLinePainting() { return GridView()->OptionsView()->HeaderHeight() != 0; }

int TcxGridHeaderViewInfo::CalculateItemHeight() {
  int H = GetHasFixedHeight() ? GridView()->OptionsView()->HeaderHeight() : 0;
  if (H == 0) {
    for (int I = 0; I < Count(); ++I) {
      TcxGridColumnHeaderViewInfo* Item = Items(I);
      Item->CalculateParams();
      // A wrapped caption is measured in the width the cell will have.
      Item->Bounds = Rect(0, 0, Item->CalculateWidth(), 1);
      H = std::max(H, Item->CalculateHeight());
    }
    if (Count() == 0) H = TcxGridColumnContainerViewInfo::CalculateItemHeight();
  }
  return H;
}

int TcxGridHeaderViewInfo::CalculateHeight() { return IsVisible() ? FSpecific->GetHeight() : 0; }

int TcxGridHeaderViewInfo::CalculateWidth() {
  int W = 0;
  for (int I = 0; I < Count(); ++I) W += Items(I)->CalculateWidth();
  return W;
}

void TcxGridHeaderViewInfo::CalculateAutoWidths() {
  if (Count() == 0) return;
  TcxAutoWidthObject Calculator(Count());
  for (int I = 0; I < Count(); ++I) {
    TcxGridColumn* Column = Items(I)->Column();
    TcxAutoWidthItem* A = Calculator.AppendItem();
    // The minimum as set, also for a column the user may not size: automatic widths still
    // fit the view (a fixed column keeps its width anyway).
    A->MinimumWidth = Column->AssignedMinWidth();
    A->PreferredWidth = Column->Width();
    A->KeepWidth = Column->IsBeingSized();
  }
  Calculator.TotalWidth = GridViewInfo()->ClientBounds().Width() - GridViewInfo()->GroupIndent();
  Calculator.Calculate();
  for (int I = 0; I < Count(); ++I) Items(I)->AssignedWidth = Calculator.ItemAt(I)->ComputedWidth;
}

void TcxGridHeaderViewInfo::ApplyAutoWidths() {
  if (GetIsAutoWidth()) CalculateAutoWidths();
}

void TcxGridHeaderViewInfo::StoreAutoWidths() {
  std::vector<std::pair<TcxGridColumn*, int>> Widths;
  for (int I = 0; I < Count(); ++I) Widths.emplace_back(Items(I)->Column(), Items(I)->RealWidth());
  cxSetWidthsInOneUpdate(GridView(), Widths);
}

void TcxGridHeaderViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  // Also a hidden header places its cells: the data cells take their columns from them.
  ApplyAutoWidths();
  ItemHeight();
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateItems();
}

void TcxGridHeaderViewInfo::CalculateItems() {
  const int ItemH = ItemHeight();
  int X = Bounds.Left;
  for (int I = 0; I < Count(); ++I) {
    TcxGridColumnHeaderViewInfo* Item = Items(I);
    int W = Item->CalculateWidth();
    Item->Indent = GetColumnIndent(Item->Column());
    Item->Calculate(X - Item->Indent, Bounds.Top, W + Item->Indent, ItemH);
    if (!IsVisible()) Item->Visible = false;
    X += W;
  }
}

void TcxGridHeaderViewInfo::Offset(int DX, int DY) {
  TcxGridColumnContainerViewInfo::Offset(DX, DY);
  if (!IsVisible()) return;
  for (int I = 0; I < Count(); ++I) Items(I)->UpdateVisibility(Items(I)->Bounds.Left, Items(I)->Bounds.Width());
}


void TcxGridHeaderViewInfo::GetViewParams(TcxViewParams& AParams) { GridView()->Styles()->GetHeaderParams(nullptr, AParams); }

TcxCustomGridHitTest* TcxGridHeaderViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridHeaderHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridHeaderPainter>(ACanvas, this);
}

// ---------------------------------------------------------------- group-by box

void TcxGridGroupByBoxPainter::DrawContainerContent() {
  auto* V = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
  if (V->DoCustomDrawBackground(Canvas())) return;
  Canvas()->SetBrushColor(V->Params.Color);
  Canvas()->FillRect(V->Bounds, V->Params.Bitmap);
  if (V->Count() > 0) return;
  TRect R = V->Bounds;
  R.Left += 8;
  Canvas()->Brush()->SetStyle(bsClear);
  if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
  Canvas()->Font()->SetColor(V->Params.TextColor);
  Canvas()->DrawText(V->Text, R, cxtfLeft | cxtfVCenter | cxtfSingleLine);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TcxGridGroupByBoxPainter::DoPaint() {
  TcxGridColumnContainerPainter::DoPaint();
  // An L-shaped line leads from each grouped header down to the next one.
  auto* V = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
  Canvas()->SetBrushColor(clBtnText);
  for (int I = 0; I + 1 < V->Count(); ++I)
    for (int Part = 0; Part < 2; ++Part) Canvas()->FillRect(V->GetConnectorBounds(I, Part));
}

// A grouped header is as wide as its caption and marks need, not as its column.
int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateWidth() { return GetBestFitWidth(); }

TcxGridGroupByBoxViewInfo::TcxGridGroupByBoxViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo) {
  TcxGridTableView* View = GridView();
  TcxDataControllerGroups* Groups = View->DataController()->Groups();
  for (int L = 0; L < Groups->GetLevelCount(); ++L) {
    int Index = Groups->GetGroupingItemIndex(L);
    if (Index >= 0 && Index < View->ColumnCount()) FColumns.push_back(View->Columns(Index));
  }
}

std::unique_ptr<TcxGridColumnHeaderViewInfo> TcxGridGroupByBoxViewInfo::GetItemClass(TcxGridColumn* AColumn) {
  auto Item = std::make_unique<TcxGridGroupByBoxColumnHeaderViewInfo>(this, AColumn);
  Item->AfterConstruction();
  return Item;
}

int TcxGridGroupByBoxViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  TcxGridColumnHeaderViewInfo* Item = FindItem(AColumn);
  return Item ? Item->GetBestFitWidth() : 0;
}

bool TcxGridGroupByBoxViewInfo::IsVisible() { return GridView()->OptionsView()->GroupByBox(); }

int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() {
  if (TcxGridGroupByBoxViewInfo* Box = GridViewInfo()->GroupByBoxViewInfo()) return Box->ItemHeight();
  return CalculateOwnHeight();
}

int TcxGridGroupByBoxViewInfo::CalculateItemHeight() {
  int H = 0;
  for (int I = 0; I < Count(); ++I) {
    Items(I)->CalculateParams();
    H = std::max(H, Items(I)->CalculateOwnHeight());
  }
  if (Count() == 0) {
    CalculateParams();
    H = TcxGridColumnContainerViewInfo::CalculateItemHeight();
  }
  return H;
}

int TcxGridGroupByBoxViewInfo::TextRowHeight() {
  CalculateParams();
  TcxCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->SetFont(Params.Font);
  return Canvas->TextHeight("Qq") + 4 + 2;
}

int TcxGridGroupByBoxViewInfo::CalculateHeight() {
  if (!IsVisible()) return 0;
  if (Count() == 0) return TextRowHeight() + 16;
  // Each grouped header sits half a header lower than the one before it, with an 8-pixel
  // margin above the first and below the last.
  int H = ItemHeight();
  return GetRowStep() * (Count() + 1) + H % 2 + 16;
}

void TcxGridGroupByBoxViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int X = Bounds.Left + 6, Y = Bounds.Top + 8, H = ItemHeight();
  for (int I = 0; I < Count(); ++I) {
    TcxGridColumnHeaderViewInfo* Item = Items(I);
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
  return Count() == 0 ? cxLoadResourceString(&scxGridGroupByBoxCaption) : String();
}

void TcxGridGroupByBoxViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsGroupByBox, nullptr, nullptr, AParams);
}

TcxCustomGridHitTest* TcxGridGroupByBoxViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridGroupByBoxHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupByBoxViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridGroupByBoxPainter>(ACanvas, this);
}

// ---------------------------------------------------------------- filter box

void TcxGridFilterCloseButtonPainter::DrawContent() {
  TcxCustomGridFilterButtonViewInfo* V = ViewInfo();
  V->GridView()->GetPainter()->DrawCloseButton(Canvas(), V->Bounds, GridCellStateToButtonState(V->State()));
}

void TcxGridFilterActivateButtonPainter::DrawContent() {
  TcxCustomGridFilterButtonViewInfo* V = ViewInfo();
  V->GridView()->GetPainter()->DrawCheckButton(Canvas(), V->Bounds, GridCellStateToButtonState(V->State()),
                                                       V->GridView()->DataController()->Filter()->Active());
}

void TcxGridFilterCustomizeButtonPainter::DoPaint() {
  TcxCustomGridFilterButtonViewInfo* V = ViewInfo();
  // The caption in the button's own font and colour, whatever the box's text left on the
  // canvas (a themed button writes in the canvas's colour).
  if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
  Canvas()->Font()->SetColor(V->Params.TextColor);
  V->GridView()->GetPainter()->DrawButton(Canvas(), V->Bounds, V->Text, GridCellStateToButtonState(V->State()),
                                                  true, V->Params.Color, V->Params.TextColor);
}

void TcxGridFilterPainter::DoPaint() {
  TcxGridFilterViewInfo* V = ViewInfo();
  if (!V->DoCustomDrawBackground(Canvas())) {
    Canvas()->SetBrushColor(V->Params.Color);
    Canvas()->FillRect(V->Bounds, V->Params.Bitmap);
    // Placing the text measures the customize button in the box's font on this canvas:
    // that is done before the text's colour is set.
    const TRect TextArea = V->GetTextAreaBounds();
    Canvas()->Brush()->SetStyle(bsClear);
    if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
    Canvas()->Font()->SetColor(V->Params.TextColor);
    Canvas()->DrawText(V->Text, TextArea, cxtfLeft | cxtfVCenter | cxtfSingleLine | cxtfEndEllipsis);
    Canvas()->Brush()->SetStyle(bsSolid);
  }
  DrawButtons();
}

void TcxGridFilterPainter::DrawButtons() {
  TcxGridFilterButtonsViewInfo* Buttons = ViewInfo()->ButtonsViewInfo();
  for (int I = 0; I < Buttons->Count(); ++I)
    if (Buttons->Items(I)->IsVisible()) Buttons->Items(I)->Paint(Canvas());
}

TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtonsViewInfo)
    : TcxGridTableCellViewInfo(AButtonsViewInfo->FilterViewInfo()->GridViewInfo()),
      FButtonsViewInfo(AButtonsViewInfo) {}

TcxGridFilterViewInfo* TcxCustomGridFilterButtonViewInfo::FilterViewInfo() const {
  return FButtonsViewInfo->FilterViewInfo();
}

bool TcxCustomGridFilterButtonViewInfo::IsVisible() { return !GridView()->DataController()->Filter()->IsEmpty(); }

TcxCanvas* TcxCustomGridFilterButtonViewInfo::GetCanvas() { return FilterViewInfo()->GetCanvas(); }

void TcxCustomGridFilterButtonViewInfo::StateChanged() {
  TcxGridTableCellViewInfo::StateChanged();
  if (State() == gcsPressed)
    SetMouseCapture(true);
  else if (State() == gcsNone)
    SetMouseCapture(false);
}

int TcxGridFilterCloseButtonViewInfo::CalculateHeight() {
  return GridView()->GetPainter()->CloseButtonSize().cy;
}

int TcxGridFilterCloseButtonViewInfo::CalculateWidth() {
  return GridView()->GetPainter()->CloseButtonSize().cx;
}

void TcxGridFilterCloseButtonViewInfo::Click() { GridView()->DataController()->Filter()->Clear(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterCloseButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterCloseButtonPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridFilterCloseButtonViewInfo::MakeHitTest(TPoint P) {
  return MakeButtonHitTest<TcxGridFilterCloseButtonHitTest>(P);
}

int TcxGridFilterActivateButtonViewInfo::CalculateHeight() {
  return GridView()->GetPainter()->CheckButtonSize().cy;
}

int TcxGridFilterActivateButtonViewInfo::CalculateWidth() {
  return GridView()->GetPainter()->CheckButtonSize().cx;
}

void TcxGridFilterActivateButtonViewInfo::Click() {
  TcxDataFilterCriteria* Filter = GridView()->DataController()->Filter();
  Filter->SetActive(!Filter->Active());
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterActivateButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterActivateButtonPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridFilterActivateButtonViewInfo::MakeHitTest(TPoint P) {
  return MakeButtonHitTest<TcxGridFilterActivateButtonHitTest>(P);
}

bool TcxGridFilterCustomizeButtonViewInfo::IsVisible() { return GridView()->Filtering()->CustomizeDialog(); }

int TcxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  return GridView()->GetPainter()->ButtonBorderWidth(cxbsNormal);
}

int TcxGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  TcxViewParams Params;
  GetViewParams(Params);
  if (Params.Font) GetCanvas()->SetFont(Params.Font);
  return GetBorderWidth(bTop) + GetBorderWidth(bBottom) + GetCanvas()->TextHeight(GetText()) + 4 +
         2 * GridView()->GetPainter()->ButtonTextMargin();
}

int TcxGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  TcxViewParams Params;
  GetViewParams(Params);
  if (Params.Font) GetCanvas()->SetFont(Params.Font);
  return GetBorderWidth(bLeft) + GetBorderWidth(bRight) + GetCanvas()->TextWidth(GetText()) + 4 +
         2 * GridView()->GetPainter()->ButtonTextMargin();
}

String TcxGridFilterCustomizeButtonViewInfo::GetText() {
  return cxLoadResourceString(&scxGridFilterCustomizeButtonCaption);
}

void TcxGridFilterCustomizeButtonViewInfo::GetViewParams(TcxViewParams& AParams) {
  TcxCustomLookAndFeelPainterClass P = GridView()->GetPainter();
  const TcxButtonState State = GridCellStateToButtonState(this->State());
  FilterViewInfo()->GetViewParams(AParams);
  AParams.Color = P->ButtonFaceColor(State);
  AParams.TextColor = P->ButtonGlyphColor(State);
}

void TcxGridFilterCustomizeButtonViewInfo::Click() { GridView()->Filtering()->RunCustomizeDialog(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterCustomizeButtonViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterCustomizeButtonPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridFilterCustomizeButtonViewInfo::MakeHitTest(TPoint P) {
  return MakeButtonHitTest<TcxGridFilterCustomizeButtonHitTest>(P);
}

TcxGridFilterButtonsViewInfo::TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo)
    : FFilterViewInfo(AFilterViewInfo) {}

TcxGridFilterButtonsViewInfo::~TcxGridFilterButtonsViewInfo() = default;

void TcxGridFilterButtonsViewInfo::CreateItems() {
  AddItem(TcxGridFilterCloseButtonViewInfo::StaticClass());
  AddItem(TcxGridFilterActivateButtonViewInfo::StaticClass());
  AddItem(TcxGridFilterCustomizeButtonViewInfo::StaticClass());
}

TcxCustomGridFilterButtonViewInfo* TcxGridFilterButtonsViewInfo::AddItem(TClass AClass) {
  FItems.emplace_back(CreateAs<TcxCustomGridFilterButtonViewInfo>(AClass, this));
  return FItems.back().get();
}

void TcxGridFilterButtonsViewInfo::Calculate(const TRect& ABounds) {
  int Left = ABounds.Left + 4, Right = ABounds.Right - 4;
  for (auto& B : FItems) {
    if (!B->IsVisible()) continue;
    const int W = B->CalculateWidth(), H = B->CalculateHeight();
    const int X = B->GetAlignRight() ? Right - W : Left;
    const int Top = (ABounds.Top + ABounds.Bottom - H + 1) / 2;
    B->Calculate(X, Top, W, H);
    if (B->GetAlignRight())
      Right = X - 4;
    else
      Left = X + W + 4;
  }
}

TcxCustomGridHitTest* TcxGridFilterButtonsViewInfo::GetHitTest(TPoint P) {
  for (auto& B : FItems)
    if (B->IsVisible())
      if (TcxCustomGridHitTest* H = B->GetHitTest(P)) return H;
  return nullptr;
}

int TcxGridFilterButtonsViewInfo::GetHeight() {
  int Height = 0;
  bool Any = false;
  for (auto& B : FItems)
    if (B->IsVisible()) {
      Height = std::max(Height, B->CalculateHeight());
      Any = true;
    }
  return Any ? Height + 8 : 0;
}

int TcxGridFilterButtonsViewInfo::GetWidth(bool AAlignRight) {
  int Width = 0;
  for (auto& B : FItems)
    if (B->IsVisible() && B->GetAlignRight() == AAlignRight) Width += B->CalculateWidth() + 4;
  return Width != 0 ? Width + 4 : 0;
}

TcxGridFilterViewInfo::TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo) {}

TcxGridFilterViewInfo::~TcxGridFilterViewInfo() = default;

void TcxGridFilterViewInfo::AfterConstruction() {
  TcxCustomGridPartViewInfo::AfterConstruction();
  FButtonsViewInfo.reset(CreateAs<TcxGridFilterButtonsViewInfo>(GetButtonsViewInfoClass(), this));
}

TClass TcxGridFilterViewInfo::GetButtonsViewInfoClass() { return TcxGridFilterButtonsViewInfo::StaticClass(); }

void TcxGridFilterViewInfo::GetButtonsAreaBounds(TRect& ABounds) { ABounds = Bounds; }

bool TcxGridFilterViewInfo::IsVisible() {
  switch (GridView()->Filtering()->Visible()) {
    case fvAlways: return true;
    case fvNonEmpty: return !GridView()->DataController()->Filter()->IsEmpty();
    default: return false;
  }
}

int TcxGridFilterViewInfo::CalculateHeight() {
  if (!IsVisible()) return 0;
  TcxViewParams P;
  GetViewParams(P);
  if (P.Font) GetCanvas()->SetFont(P.Font);
  const int Buttons = FButtonsViewInfo->GetHeight();
  return std::max(GetCanvas()->TextHeight("Qq") + 4 + 6, Buttons);
}

void TcxGridFilterViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  TRect Area;
  GetButtonsAreaBounds(Area);
  FButtonsViewInfo->Calculate(Area);
}

TRect TcxGridFilterViewInfo::GetTextAreaBounds() {
  TRect R = GetContentBounds();
  R = Rect(R.Left + 2 + FButtonsViewInfo->LeftWidth() + 3, R.Top + 2, R.Right - 2 - FButtonsViewInfo->RightWidth() - 3,
           R.Bottom - 2);
  return R;
}

String TcxGridFilterViewInfo::GetText() {
  // The readable form: the items' captions and the values' display texts.
  String Text = GridView()->DataController()->Filter()->FilterCaption();
  return Text.empty() ? cxLoadResourceString(&scxGridFilterIsEmpty) : Text;
}

void TcxGridFilterViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsFilterBox, nullptr, nullptr, AParams);
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  if (TcxCustomGridHitTest* H = FButtonsViewInfo->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFilterHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFilterPainter>(ACanvas, this);
}

// ---------------------------------------------------------------- footer

void TcxGridFooterCellPainter::DoPaint() {
  auto* V = static_cast<TcxGridFooterCellViewInfo*>(ViewInfo());
  if (!V->HasSummary() || V->DoCustomDraw(Canvas())) return;
  TcxCustomLookAndFeelPainterClass P = V->GridView()->GetPainter();
  P->DrawFooterCell(Canvas(), V->Bounds, V->AlignmentHorz, V->AlignmentVert, false, V->Text, V->Params.Font,
                    V->Params.TextColor, V->Params.Color, V->BackgroundBitmapDrawer());
  P->DrawFooterCellBorder(Canvas(), V->Bounds);
}

void TcxGridFooterPainter::DrawContainerContent() {
  TcxGridFooterViewInfo* V = ViewInfo();
  if (V->DoCustomDrawBackground(Canvas())) return;
  Canvas()->SetBrushColor(V->Params.Color);
  Canvas()->FillRect(V->GetBodyBounds(), V->Params.Bitmap);
}

void TcxGridFooterPainter::DrawBorders() {
  TcxGridFooterViewInfo* V = ViewInfo();
  if (V->GetHasSeparator()) DrawSeparator();
  V->GridView()->GetPainter()->DrawFooterPanelBorder(Canvas(), V->GetBodyBounds());
}

void TcxGridFooterPainter::DrawSeparator() {
  TcxGridFooterViewInfo* V = ViewInfo();
  Canvas()->SetBrushColor(V->GetSeparatorColor());
  Canvas()->FillRect(V->GetSeparatorBounds());
}

// ---- footer cells

TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo(TcxGridFooterViewInfo* AContainer, TcxGridColumn* AColumn)
    : TcxGridColumnHeaderViewInfo(AContainer, AColumn) {}

TcxGridFooterViewInfo* TcxGridFooterCellViewInfo::Container() const {
  return static_cast<TcxGridFooterViewInfo*>(TcxGridColumnHeaderViewInfo::Container());
}

int TcxGridFooterCellViewInfo::GetSummaryItemIndex() {
  TcxCustomDataController* DC = GridView()->DataController();
  return DC->Summary()->FooterSummaryItems()->IndexOfItemLink(Column());
}

void TcxGridFooterCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridColumnHeaderViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int Offset = GridView()->GetPainter()->FooterCellOffset();
  Bounds = Rect(Bounds.Left + Offset, Bounds.Top + Offset, Bounds.Right - Offset, Bounds.Bottom - Offset);
  CalculateTextArea();
}

int TcxGridFooterCellViewInfo::GetBestFitWidth() {
  // A cell without a summary is not shown: it needs no room.
  if (!HasSummary()) return 0;
  int Result = TcxGridColumnHeaderViewInfo::GetBestFitWidth() + 2 * GridView()->GetPainter()->FooterCellOffset();
  // The outer cells lie inside the footer's borders: their columns need that much more, or
  // the text would lose its last pixels there.
  if (Column()->IsLeftOfView()) Result += Container()->PanelBorderWidth(bLeft);
  if (Column()->IsRightOfView()) Result += Container()->PanelBorderWidth(bRight);
  return Result;
}

int TcxGridFooterCellViewInfo::GetCellBorderWidth() { return GridView()->GetPainter()->FooterCellBorderWidth(); }

String TcxGridFooterCellViewInfo::GetText() {
  int Index = GetSummaryItemIndex();
  return Index < 0 ? String() : GridView()->DataController()->Summary()->GetFooterSummaryText(Index);
}

void TcxGridFooterCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(Column(), AParams);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridFooterCellPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridFooterCellViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFooterCellHitTest>(P);
  H->GridView = GridView();
  H->Column = Column();
  H->ColumnContainerKind = ContainerKind();
  return H;
}

bool TcxGridColumnHeaderViewInfo::HasCustomDraw() {
  return FColumn->HasCustomDrawHeader() || GridView()->HasCustomDrawColumnHeader();
}

bool TcxGridColumnHeaderViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  TcxGridTableView* View = GridView();
  bool Done = false;
  FColumn->DoCustomDrawHeader(ACanvas, this, Done);
  if (!Done) View->DoCustomDrawColumnHeader(ACanvas, this, Done);
  return Done;
}

bool TcxGridFooterCellViewInfo::HasCustomDraw() {
  return Column()->HasCustomDrawFooterCell() || GridView()->HasCustomDrawFooterCell();
}

bool TcxGridFooterCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  TcxGridTableView* View = GridView();
  bool Done = false;
  Column()->DoCustomDrawFooterCell(ACanvas, this, Done);
  if (!Done) View->DoCustomDrawFooterCell(ACanvas, this, Done);
  return Done;
}

// ---- footer

TcxGridFooterViewInfo::TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo) : TcxGridHeaderViewInfo(AGridViewInfo) {}

std::unique_ptr<TcxGridColumnHeaderViewInfo> TcxGridFooterViewInfo::GetItemClass(TcxGridColumn* AColumn) {
  auto Item = std::make_unique<TcxGridFooterCellViewInfo>(this, AColumn);
  Item->AfterConstruction();
  return Item;
}

bool TcxGridFooterViewInfo::IsVisible() { return GridView()->OptionsView()->Footer(); }

bool TcxGridFooterViewInfo::GetSpansViewWidth() { return GridViewInfo()->HeaderViewInfo()->GetSpansViewWidth(); }

bool TcxGridFooterViewInfo::GetScrollsHorizontally() {
  return GridViewInfo()->HeaderViewInfo()->GetScrollsHorizontally();
}

void TcxGridFooterViewInfo::GetPartBounds(TRect& ABounds) {
  TcxCustomGridPartViewInfo::GetPartBounds(ABounds);
  // Like the header, the footer reaches over the indents left of the first column.
  const TRect Header = GridViewInfo()->HeaderViewInfo()->Bounds;
  ABounds.Left = Header.Left - GridViewInfo()->GetFirstColumnIndent();
  ABounds.Right = Header.Right;
}

TColor TcxGridFooterViewInfo::GetSeparatorColor() { return GridViewInfo()->GetGridLineColor(); }

TRect TcxGridFooterViewInfo::GetSeparatorBounds() {
  return Rect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + GetSeparatorWidth());
}

TRect TcxGridFooterViewInfo::GetBodyBounds() {
  TRect R = Bounds;
  if (GetHasSeparator()) R.Top += GetSeparatorWidth();
  return R;
}

TRect TcxGridFooterViewInfo::GetItemsAreaBounds() {
  const TRect Body = GetBodyBounds();
  return Rect(Body.Left + PanelBorderWidth(bLeft), Body.Top + PanelBorderWidth(bTop), Body.Right - PanelBorderWidth(bRight),
              Body.Bottom - PanelBorderWidth(bBottom));
}

int TcxGridFooterViewInfo::CalculateItemHeight() {
  // The header's rule over the cells that show a summary, in the footer's cell borders.
  int H = 0;
  for (int I = 0; I < Count(); ++I) {
    TcxGridFooterCellViewInfo* Item = Items(I);
    if (!Item->HasSummary()) continue;
    Item->CalculateParams();
    H = std::max(H, Item->CalculateHeight());
  }
  TcxCustomLookAndFeelPainterClass Painter = GridView()->GetPainter();
  if (H == 0) {
    // No summaries: the height one line of the footer's font would take.
    TcxViewParams P;
    GetViewParams(P);
    TcxCanvas* Canvas = GetCanvas();
    H = Canvas->FontHeight(P.Font ? P.Font : Canvas->Font()) + 4 + 2 * Painter->FooterCellBorderWidth();
  }
  return H + 2 * Painter->FooterCellOffset();
}

int TcxGridFooterViewInfo::PanelBorderWidth(TcxBorder ASide) const {
  TcxCustomLookAndFeelPainterClass P = GridView()->GetPainter();
  return P->FooterEdgeSet().Contains(ASide) ? P->FooterPanelBorderWidth() : 0;
}

int TcxGridFooterViewInfo::CalculateHeight() {
  if (!IsVisible()) return 0;
  return PanelBorderWidth(bTop) + ItemHeight() * std::max(GridViewInfo()->GetHeaderLineCount(), 1) +
         PanelBorderWidth(bBottom) + (GetHasSeparator() ? GetSeparatorWidth() : 0);
}

TcxGridColumnHeaderViewInfo* TcxGridFooterViewInfo::HeaderItem(int AIndex) const {
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  return Header && AIndex >= 0 && AIndex < Header->Count() ? Header->Items(AIndex) : nullptr;
}

bool TcxGridFooterViewInfo::GetIsItemVisible(int AIndex) {
  // By the header cell's place, not by its Visible: a hidden header still places its cells.
  TcxGridColumnHeaderViewInfo* Header = HeaderItem(AIndex);
  if (!Header) return false;
  const TRect Client = GridViewInfo()->ClientBounds();
  return Header->Bounds.Left < Client.Right && Client.Left < Header->Bounds.Right;
}

int TcxGridFooterViewInfo::GetItemLeft(int AIndex) {
  TcxGridColumnHeaderViewInfo* Header = HeaderItem(AIndex);
  const int Left = GetItemsAreaBounds().Left;
  return Header ? std::max(Header->Bounds.Left, Left) : Left;
}

int TcxGridFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  TcxGridColumnHeaderViewInfo* Header = HeaderItem(AColumn->VisibleIndex());
  if (!Header) return 0;
  const TRect Items = GetItemsAreaBounds();
  return std::max(0, std::min(Header->Bounds.Right, Items.Right) - std::max(Header->Bounds.Left, Items.Left));
}

int TcxGridFooterViewInfo::GetItemTop(int AIndex) {
  return GetItemsAreaBounds().Top + GridViewInfo()->GetFooterCellTopOffset(Items(AIndex)->Column(), ItemHeight());
}

int TcxGridFooterViewInfo::GetItemHeightAt(int AIndex) {
  return GridViewInfo()->GetFooterCellHeight(Items(AIndex)->Column(), ItemHeight());
}

void TcxGridFooterViewInfo::CalculateItem(int AIndex) {
  TcxGridFooterCellViewInfo* Item = Items(AIndex);
  Item->Calculate(GetItemLeft(AIndex), GetItemTop(AIndex), -1, GetItemHeightAt(AIndex));
  Item->Visible = true;
}

void TcxGridFooterViewInfo::ForgetItem(int AIndex) {
  TcxGridFooterCellViewInfo* Item = Items(AIndex);
  Item->Calculated = false;
  Item->Visible = false;
}

void TcxGridFooterViewInfo::CalculateItems() {
  for (int I = 0; I < Count(); ++I)
    if (GetIsItemVisible(I))
      CalculateItem(I);
    else
      ForgetItem(I);
}

void TcxGridFooterViewInfo::Offset(int DX, int DY) {
  // The cells' visibility follows their header cells, not their own bounds.
  TcxGridColumnContainerViewInfo::Offset(DX, DY);
  if (DX == 0) return;
  for (int I = 0; I < Count(); ++I)
    if (!GetIsItemVisible(I))
      ForgetItem(I);
    else if (!Items(I)->Calculated)
      CalculateItem(I);
}

void TcxGridFooterViewInfo::GetViewParams(TcxViewParams& AParams) { GridView()->Styles()->GetFooterParams(nullptr, AParams); }

TcxCustomGridHitTest* TcxGridFooterViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridFooterHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridTableViewInfo::CreateFooterPainter(TcxCanvas* ACanvas,
                                                                                  TcxGridFooterViewInfo* AFooter) {
  return std::make_unique<TcxGridFooterPainter>(ACanvas, AFooter);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFooterViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return GridViewInfo()->CreateFooterPainter(ACanvas, this);
}

// ---- group footers

TcxGridRowFooterCellViewInfo::TcxGridRowFooterCellViewInfo(TcxGridRowFooterViewInfo* AFooter, TcxGridColumn* AColumn)
    : TcxGridFooterCellViewInfo(AFooter, AColumn) {}

TcxGridRowFooterViewInfo* TcxGridRowFooterCellViewInfo::Footer() const {
  return static_cast<TcxGridRowFooterViewInfo*>(Container());
}

int TcxGridRowFooterCellViewInfo::GetSummaryItemIndex() {
  return GridView()->DataController()->Summary()->GetGroupFooterIndexOfItemLink(Footer()->DataGroupLevel(), Column());
}

void TcxGridRowFooterCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(Column(), AParams, Footer()->GridRecord());
}

String TcxGridRowFooterCellViewInfo::GetText() {
  int Index = GetSummaryItemIndex();
  if (Index < 0) return String();
  return GridView()->DataController()->Summary()->GetGroupFooterSummaryText(Footer()->GridRecord()->Index(),
                                                                             Footer()->DataGroupLevel(), Index);
}

TcxCustomGridHitTest* TcxGridRowFooterCellViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridGroupFooterCellHitTest>(P);
  H->GridView = GridView();
  H->Column = Column();
  H->ColumnContainerKind = ContainerKind();
  H->GridRecord = Footer()->GridRecord();
  return H;
}

TcxGridRowFooterViewInfo::TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AFootersViewInfo, int ALevelIndex)
    : TcxGridFooterViewInfo(AFootersViewInfo->RowViewInfo()->GridViewInfo()),
      FFootersViewInfo(AFootersViewInfo),
      FRow(AFootersViewInfo->RowViewInfo()),
      FLevelIndex(ALevelIndex) {}

TcxCustomGridRecord* TcxGridRowFooterViewInfo::GridRecord() const { return FRow->GridRecord(); }

void TcxGridRowFooterViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(nullptr, AParams, GridRecord());
}

int TcxGridRowFooterViewInfo::DataGroupLevel() const {
  int Level = GridRecord()->Level() - FLevelIndex;
  return GridView()->OptionsView()->GroupFooters() == gfVisibleWhenExpanded ? Level - 1 : Level;
}

int TcxGridRowFooterViewInfo::Indent() const {
  return GridViewInfo()->LevelIndent() * (GridRecord()->Level() - FLevelIndex);
}

TcxCustomGridHitTest* TcxGridRowFooterViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridGroupFooterHitTest>(P);
  H->GridView = GridView();
  H->GridRecord = GridRecord();
  return H;
}

std::unique_ptr<TcxGridColumnHeaderViewInfo> TcxGridRowFooterViewInfo::GetItemClass(TcxGridColumn* AColumn) {
  auto Item = std::make_unique<TcxGridRowFooterCellViewInfo>(this, AColumn);
  Item->AfterConstruction();
  return Item;
}

// ---- the group footers of a row

TcxGridRowFootersViewInfo::~TcxGridRowFootersViewInfo() = default;

void TcxGridRowFootersViewInfo::AfterConstruction() {
  TObject::AfterConstruction();
  for (int I = 0; I <= FRowViewInfo->GridRecord()->Level(); ++I)
    if (FRowViewInfo->HasFooter(I)) FItems.push_back(GetItemClass(I));
}

std::unique_ptr<TcxGridRowFooterViewInfo> TcxGridRowFootersViewInfo::GetItemClass(int ALevelIndex) {
  auto Footer = std::make_unique<TcxGridRowFooterViewInfo>(this, ALevelIndex);
  Footer->AfterConstruction();
  Footer->CreateItems();
  return Footer;
}

TcxGridRowFooterViewInfo* TcxGridRowFootersViewInfo::FindByLevel(int ALevelIndex) const {
  for (auto& Footer : FItems)
    if (Footer->LevelIndex() == ALevelIndex) return Footer.get();
  return nullptr;
}

void TcxGridRowFootersViewInfo::ResetCalculated() {
  for (auto& Footer : FItems) Footer->ResetCalculatedParams();
}

int TcxGridRowFootersViewInfo::CalculateHeight() {
  int H = 0;
  for (auto& Footer : FItems) H += Footer->CalculateHeight();
  return H;
}

int TcxGridRowFootersViewInfo::Height() {
  if (FHeight < 0) FHeight = CalculateHeight();
  return FHeight;
}

void TcxGridRowFootersViewInfo::Calculate(int ALeftBound, int ATopBound) {
  const int Right = FRowViewInfo->Bounds.Right;
  int Top = ATopBound;
  for (auto& Footer : FItems) {
    const int Left = ALeftBound + Footer->Indent();
    const int H = Footer->CalculateHeight();
    Footer->Calculate(Left, Top, std::max(0, Right - Left), H);
    Top += H;
  }
}

TcxCustomGridHitTest* TcxGridRowFootersViewInfo::GetHitTest(TPoint P) {
  for (auto& Footer : FItems)
    if (TcxCustomGridHitTest* H = Footer->GetHitTest(P)) return H;
  return nullptr;
}

void TcxGridRowFootersViewInfo::Offset(int DX, int DY) {
  for (auto& Footer : FItems) Footer->Offset(DX, DY);
}

void TcxGridRowFootersViewInfo::Paint(TcxCanvas* ACanvas) {
  for (auto& Footer : FItems) Footer->Paint(ACanvas);
}

int TcxGridRowFootersViewInfo::GetBestFitWidth(TcxGridColumn* AColumn) {
  int Result = 0;
  for (auto& Footer : FItems)
    if (TcxGridColumnHeaderViewInfo* Cell = Footer->FindItem(AColumn)) Result = std::max(Result, Cell->GetBestFitWidth());
  return Result;
}

// ---------------------------------------------------------------- indicator

void TcxCustomGridIndicatorItemViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsIndicator, nullptr, nullptr, AParams);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridIndicatorItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxCustomGridIndicatorItemPainter>(ACanvas, this);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorHeaderItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorHeaderItemPainter>(ACanvas, this);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorRowItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorRowItemPainter>(ACanvas, this);
}

TcxCustomGridHitTest* TcxGridIndicatorHeaderItemViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridIndicatorHitTest>(P);
  H->GridView = GridView();
  return H;
}

// The footer's separator, as wide as the footer's.
static int SeparatorWidthOf(TcxGridFooterViewInfo* AFooter) {
  return AFooter && AFooter->GetHasSeparator() ? AFooter->GetSeparatorWidth() : 0;
}

TRect TcxGridIndicatorFooterItemViewInfo::GetSeparatorBounds() {
  const int W = SeparatorWidthOf(GridViewInfo()->FooterViewInfo());
  return W > 0 ? Rect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + W) : TRect();
}

TRect TcxGridIndicatorFooterItemViewInfo::GetBodyBounds() {
  TRect R = Bounds;
  R.Top += SeparatorWidthOf(GridViewInfo()->FooterViewInfo());
  return R;
}

TBitmap* TcxGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbFooter); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorFooterItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorFooterItemPainter>(ACanvas, this);
}

TcxCustomGridRecord* TcxGridIndicatorRowItemViewInfo::GetGridRecord() const { return FRowViewInfo->GridRecord(); }

TcxGridIndicatorKind TcxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  TcxCustomGridRecord* R = GetGridRecord();
  if (R->IsNewItemRecord()) return rikInserting;
  if (R->IsEditing()) return (GridView()->DataController()->GetEditState() & dceInsert) ? rikInserting : rikEditing;
  bool Multi = GridView()->OptionsSelection()->MultiSelect();
  if (R->Focused()) return Multi && R->Selected() ? rikFocusedSelected : rikFocused;
  if (Multi && R->Selected()) return rikSelected;
  return rikEmpty;
}

TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridRowIndicatorHitTest>(P);
  H->GridView = GridView();
  H->SetGridRecord(GetGridRecord());
  return H;
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (AButton != mbLeft) return true;
  if (dynamic_cast<TcxGridRowSizingEdgeHitTest*>(AHitTest)) {
    // The press started the sizing drag; a double click gives the rows their own height.
    if (AShift.Contains(ssDouble)) FRowViewInfo->SetRowHeight(0);
    return true;
  }
  int Row = GetGridRecord()->Index();
  GetGridRecord()->SetFocused(true);
  if (GridView()->Controller()->IsMultiSelectPoint(AHitTest)) GridView()->Controller()->MultiSelectMouseDown(Row, AShift);
  return true;
}

bool TcxGridIndicatorViewInfo::IsVisible() { return GridView()->OptionsView()->Indicator(); }

int TcxGridIndicatorViewInfo::CalculateWidth() { return IsVisible() ? GridView()->OptionsView()->IndicatorWidth() : 0; }

TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddRowItem(TcxCustomGridRowViewInfo* ARow) {
  FItems.push_back(std::make_unique<TcxGridIndicatorRowItemViewInfo>(GridViewInfo(), ARow));
  return FItems.back().get();
}

void TcxGridIndicatorViewInfo::RemoveRowItem(TcxCustomGridIndicatorItemViewInfo* AItem) {
  auto It = std::find_if(FItems.begin(), FItems.end(), [AItem](const auto& I) { return I.get() == AItem; });
  if (It != FItems.end()) FItems.erase(It);
}

void TcxGridIndicatorViewInfo::CalculateHeader(int ATop, int AHeight) {
  auto Header = std::make_unique<TcxGridIndicatorHeaderItemViewInfo>(GridViewInfo());
  Header->Calculate(Bounds.Left, ATop, Bounds.Width(), AHeight);
  Header->Visible = AHeight > 0;
  FItems.insert(FItems.begin(), std::move(Header));
}

void TcxGridIndicatorViewInfo::CalculateFooter(int ATop, int AHeight) {
  auto Footer = std::make_unique<TcxGridIndicatorFooterItemViewInfo>(GridViewInfo());
  Footer->Calculate(Bounds.Left, ATop, Bounds.Width(), AHeight);
  FItems.insert(FItems.begin() + (FItems.empty() ? 0 : 1), std::move(Footer));
}

void TcxGridIndicatorViewInfo::GetViewParams(TcxViewParams& AParams) {
  TcxViewParams Background;
  GridView()->Styles()->GetViewParams(vsBackground, nullptr, nullptr, Background);
  AParams.Color = Background.Color;
}

TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetHitTest(TPoint P) {
  if (!IsVisible()) return nullptr;
  // The sizing edge reaches 4 pixels into the next row's cell.
  for (auto& Item : FItems)
    if (auto* Row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(Item.get()); Row && PtInRect(Row->GetSizingEdgeBounds(), P)) {
      auto* H = GridHitTests().Instance<TcxGridRowSizingEdgeHitTest>(P);
      H->GridView = GridView();
      H->SetGridRecord(Row->GetGridRecord());
      Row->InitHitTest(H);
      return H;
    }
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridIndicatorViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridIndicatorHitTest>(P);
  H->GridView = GridView();
  return H;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridIndicatorViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridIndicatorPainter>(ACanvas, this);
}

void TcxGridIndicatorHeaderItemPainter::DrawContent() {
  TcxCustomGridIndicatorItemViewInfo* V = ViewInfo();
  // A plain header framed at its own edges: the inset frame of a look's inner header
  // belongs to other controls' indicator titles, not beside the column headers.
  V->GridView()->GetPainter()->DrawHeader(Canvas(), V->Bounds, V->Bounds, TcxHeaderNeighbors{}, cxBordersAll,
                                                  cxbsNormal, taLeftJustify, vaTop, false, false, String(), nullptr,
                                                  clNone, V->Params.Color, V->BackgroundBitmapDrawer());
}

void TcxGridIndicatorRowItemPainter::DrawContent() {
  TcxCustomGridIndicatorItemViewInfo* V = ViewInfo();
  V->GridView()->GetPainter()->DrawIndicatorItem(Canvas(), V->Bounds, IndicatorImageOf(V->GetIndicatorKind()),
                                                         V->Params.Color, V->BackgroundBitmapDrawer());
}

void TcxGridIndicatorFooterItemPainter::DoPaint() {
  if (ViewInfo()->DoCustomDraw(Canvas())) return;
  DrawContent();
  DrawBorders();
}

void TcxGridIndicatorFooterItemPainter::DrawContent() {
  TcxGridIndicatorFooterItemViewInfo* V = ViewInfo();
  Canvas()->SetBrushColor(V->Params.Color);
  Canvas()->FillRect(V->GetBodyBounds(), V->Params.Bitmap);
}

void TcxGridIndicatorFooterItemPainter::DrawBorders() {
  TcxGridIndicatorFooterItemViewInfo* V = ViewInfo();
  if (!IsRectEmpty(V->GetSeparatorBounds())) {
    Canvas()->SetBrushColor(V->GridViewInfo()->FooterViewInfo()->GetSeparatorColor());
    Canvas()->FillRect(V->GetSeparatorBounds());
  }
  V->GridView()->GetPainter()->DrawFooterPanelBorder(Canvas(), V->GetBodyBounds());
}

void TcxGridIndicatorPainter::DrawContent() {
  if (DrawItemsFirst()) {
    DrawItems();
    TcxCustomGridCellPainter::DrawContent();
  } else {
    TcxCustomGridCellPainter::DrawContent();
    DrawItems();
  }
}

bool TcxGridIndicatorPainter::DrawItemsFirst() {
  return ViewInfo()->GridView()->GetPainter()->IndicatorItemsPaintedFirst();
}

void TcxGridIndicatorPainter::DrawItems() {
  TcxGridIndicatorViewInfo* V = ViewInfo();
  auto IsFooter = [](TcxCustomGridIndicatorItemViewInfo* AItem) {
    return dynamic_cast<TcxGridIndicatorFooterItemViewInfo*>(AItem) != nullptr;
  };
  // The cell of a row cut off at the bottom ends with the rows, as the row does under the
  // footer: nothing of it is left there when the rows scroll.
  const TRect Rows =
      Rect(V->Bounds.Left, V->Bounds.Top, V->Bounds.Right, V->GridViewInfo()->RecordsViewInfo()->Bounds.Bottom);
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  Canvas()->IntersectClipRect(Rows);
  try {
    for (int K = 0; K < V->Count(); ++K)
      if (!IsFooter(V->Items(K))) V->Items(K)->Paint(Canvas());
  } catch (...) {
    Canvas()->SetClipRegion(*Saved, rcmCopy);
    throw;
  }
  // The clip widens again, but what those cells took out of it stays out: beside their
  // strip it is what it was, inside it what they left.
  std::unique_ptr<TcxRegion> Left = Canvas()->GetClipRegion();
  Canvas()->SetClipRegion(*Saved, rcmCopy);
  Canvas()->ExcludeClipRect(Rows);
  std::unique_ptr<TcxRegion> Widened = Canvas()->GetClipRegion();
  Widened->Combine(*Left, rcmUnion);
  Canvas()->SetClipRegion(*Widened, rcmCopy);
  for (int K = 0; K < V->Count(); ++K)
    if (IsFooter(V->Items(K))) V->Items(K)->Paint(Canvas());
}

// ---------------------------------------------------------------- data cells and rows

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(TcxGridDataRowViewInfo* ARowViewInfo, TcxGridColumn* AColumn)
    : TcxGridTableCellViewInfo(ARowViewInfo->GridViewInfo()), FRowViewInfo(ARowViewInfo), FItem(AColumn) {}

TcxGridTableDataCellViewInfo::~TcxGridTableDataCellViewInfo() = default;

TcxCustomGridRecord* TcxGridTableDataCellViewInfo::GridRecord() const { return FRowViewInfo->GridRecord(); }

TcxCustomEditProperties* TcxGridTableDataCellViewInfo::Properties() const {
  return FItem->GetPropertiesForRecord(GridRecord());
}

TcxCustomEditViewInfo* TcxGridTableDataCellViewInfo::EditViewInfo() {
  TClass Class = Properties()->GetViewInfoClass();
  if (!FEditViewInfo || FEditViewInfo->ClassType() != Class)
    FEditViewInfo.reset(CreateAs<TcxCustomEditViewInfo>(Class));
  return FEditViewInfo.get();
}

Variant TcxGridTableDataCellViewInfo::GetDisplayValue() {
  TcxCustomEditProperties* P = Properties();
  if (P->UsesDisplayFormatting(false) != 0) return Variant(GridRecord()->DisplayTexts(FItem->Index()));
  return GridRecord()->Values(FItem->Index());
}

bool TcxGridTableDataCellViewInfo::IsIncSearchCell() {
  TcxGridTableController* C = GridView()->Controller();
  return C->IsIncSearching() && GridRecord()->Focused() && C->IncSearchingItem() == FItem;
}

bool TcxGridTableDataCellViewInfo::ShowButtons() { return FItem->ShowButtons(GridRecord()->Focused()); }

bool TcxGridTableDataCellViewInfo::GetHotTrack() {
  if (ShowButtons()) return true;
  return (Properties()->GetSupportedOperations() & 1) != 0 &&
         (GridView()->OptionsBehavior()->ImmediateEditor || Focused());
}

int TcxGridTableDataCellViewInfo::GetMaxLineCount() { return GridView()->OptionsView()->CellTextMaxLineCount(); }

TcxViewParams TcxGridTableDataCellViewInfo::InitEditStyle(TcxCustomEditStyle* AStyle) {
  TcxViewParams Look = Params;
  if (Look.Color == clDefault) Look.Color = clWindow;
  if (Look.TextColor == clDefault) Look.TextColor = clWindowText;
  FItem->InitStyle(AStyle, Look, GridRecord()->Focused());
  return Look;
}

void TcxGridTableDataCellViewInfo::CalculateEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo, TPoint AMousePos) {
  TcxCustomEditProperties* P = Properties();
  const TcxViewParams Look = InitEditStyle(FItem->GetEditStyle(P));
  TcxCustomEditViewData* Data = FItem->GetEditViewData(P);
  Data->ContentOffset = GetContentOffsets();
  Data->HostPaintOptions = 0;
  Data->HostInteger = 0;
  if (GetMultiLine()) {
    Data->HostPaintOptions |= 2;
    Data->HostInteger = GetMaxLineCount();
  }
  if (GetShowEndEllipsis()) Data->HostPaintOptions |= 4;
  // The cell's colours come from the Selection or Inactive style. The editor's own selected
  // look (highlight colours, a hyperlink in the text colour) is the same as the default
  // Selection style, and only then is it asked for: it would paint over any other.
  Data->Selected = Look.Color == clHighlight && GridView()->DrawRecordActive(GridRecord()) && GetSelected();
  Data->SetHorzAlignment(GetAlignmentHorz());
  // The incremental-search highlight: the typed characters at the start of the text.
  if (IsIncSearchCell()) {
    TcxViewParams Search;
    GridView()->Styles()->GetViewParams(vsIncSearch, GridRecord(), nullptr, Search);
    Data->HighlightedTextStart = 0;
    Data->HighlightedTextLength = Utf8Length(GridView()->Controller()->IncSearchingText());
    Data->HighlightedBackgroundColor = Search.Color;
    Data->HighlightedTextColor = Search.TextColor;
  } else {
    Data->HighlightedTextStart = Data->HighlightedTextLength = 0;
  }
  const Variant Value = GetDisplayValue();
  TcxCanvas* Canvas = GetCanvas();
  Data->Calculate(Canvas, GetContentBounds(), GetHotTrack() ? AMousePos : TcxGridTableViewInfo::NoMouse, 0, {}, AEditViewInfo,
                  false);
  Data->CalculateValueDependentInfo(Canvas, Value, AEditViewInfo);
  AEditViewInfo->Transparent = Params.Bitmap && !Params.Bitmap->Empty();
}

int TcxGridTableDataCellViewInfo::CalculateHeight() {
  TcxCanvas* Canvas = GetCanvas();
  if (!FItem->CanAutoHeight()) return FItem->CalculateDefaultCellHeight(Canvas, Params.Font ? Params.Font : Canvas->Font());
  // The editor measures the value wrapped at the width of the cell's text.
  TcxCustomEditProperties* P = Properties();
  FItem->InitStyle(FItem->GetEditStyle(P), Params, GridRecord()->Focused());
  TcxCustomEditViewData* Data = FItem->GetEditViewData(P);
  Data->ContentOffset = TRect();
  Data->HostPaintOptions = 1 | 2;
  Data->HostInteger = GetMaxLineCount();
  TcxEditSizeProperties Size;
  Size.MaxLineCount = GetMaxLineCount();
  // The width between the content offsets: the editor takes its text margins off it as it
  // does when it draws, so the value wraps into the same lines in both.
  const TRect Offsets = GetContentOffsets();
  Size.Width = GetContentBounds().Width() - Offsets.Left - Offsets.Right;
  TSize Result{0, 0};
  Data->GetEditSize(Canvas, GetDisplayValue(), Size, Result);
  return Result.cy != 0 ? int(Result.cy) + 2 : 0;
}

bool TcxGridTableDataCellViewInfo::UpdateEditViewInfo(TPoint AMousePos) {
  if (!GetHotTrack()) return false;
  TcxCustomEditViewInfo* Current = EditViewInfo();
  CalculateParams();
  CalculateEditViewInfo(Current, GridViewInfo()->MousePos);
  std::unique_ptr<TcxCustomEditViewInfo> Moved{CreateAs<TcxCustomEditViewInfo>(Current->ClassType())};
  CalculateEditViewInfo(Moved.get(), AMousePos);
  std::unique_ptr<TcxRegion> Changes = Moved->GetUpdateRegion(Current);
  if (!Changes || Changes->IsEmpty()) return false;
  UpdateEditAfterStateChange();
  return true;
}

void TcxGridTableDataCellViewInfo::UpdateEditAfterStateChange() {
  if (IsBeingDestroyed()) return;
  TcxGridEditingController* EC = GridView()->Controller()->EditingController();
  const bool Pending = EC->IsUpdateNeeded();
  Invalidate();
  // What the operator typed is not thrown away for a look that changed.
  if (!Pending && EC->IsEditing() && EC->Edit() && !EC->Edit()->EditModified()) EC->UpdateEditValue();
}

void TcxGridTableDataCellViewInfo::StateChanged() {
  TcxGridTableCellViewInfo::StateChanged();
  if (State() == gcsNone) UpdateEditAfterStateChange();
}

bool TcxGridTableDataCellViewInfo::HasHint() { return GridView()->OptionsBehavior()->CellHints; }

TRect TcxGridTableDataCellViewInfo::GetHintAreaBounds() {
  TRect R;
  TcxGridRowsViewInfo* Rows = GridViewInfo()->RecordsViewInfo();
  if (!Rows || !IntersectRect(R, GetContentBounds(), Rows->Bounds)) return TRect();
  return R;
}

bool TcxGridTableDataCellViewInfo::GetHintInfo(TPoint P, String& AText, bool& AMultiLine, TRect& ATextArea) {
  AText.clear();
  // A hint of a window in the background would cover the one in front.
  if (TCustomForm* Form = GetParentForm(GridView()->GetSite()); Form && !Form->Active()) return false;
  TcxCustomEditViewInfo* Info = EditViewInfo();
  CalculateParams();
  CalculateEditViewInfo(Info, TcxGridTableViewInfo::NoMouse);
  // The text shows where the in-place editor may: not under fixed bands or past the view. A
  // cell partly out of sight hints the text it cannot show.
  TRect Clip = GridViewInfo()->GetEditClipArea();
  TRect Visible;
  if (!IntersectRect(Visible, GetHintAreaBounds(), Clip)) return false;
  TRect Bounds;
  if (!Info->GetHintTextAndBounds(GetCanvas(), P, Visible, AText, AMultiLine, Bounds)) return false;
  ATextArea = Bounds;
  if (ATextArea.Right > Clip.Right) ATextArea.Right = Clip.Right;
  if (ATextArea.Bottom > Clip.Bottom) ATextArea.Bottom = Clip.Bottom;
  return !AText.empty();
}

// Its item is the focused one and its record is drawn focused (the view is the grid's focused one).
bool TcxGridTableDataCellViewInfo::Focused() { return FItem->Focused() && GridView()->DrawRecordFocused(GridRecord()); }

TcxBorders TcxGridDataCellViewInfo::GetBorders() { return GridViewInfo()->GetCellBorders(Item()->IsRightOfView(), true); }

TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder ASide) {
  (void)ASide;
  return GridViewInfo()->GetGridLineColor();
}

TAlignment TcxGridTableDataCellViewInfo::GetAlignmentHorz() { return FItem->GetCellAlignment(); }

// The text the editor lays out for the cell; a cell whose editor shows no text (a check box,
// a picture) has none. Whoever needs the value as text asks the record (DisplayTexts).
String TcxGridTableDataCellViewInfo::GetText() {
  auto* Info = dynamic_cast<TcxCustomTextEditViewInfo*>(FEditViewInfo.get());
  return Info ? Info->Text : String();
}

void TcxGridTableDataCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateEditViewInfo(EditViewInfo(), GridViewInfo()->MousePos);
  Text = GetText();
  // A cell laid out again on its own (not while a layout is measured aside) moves the editor
  // that covers it; the editor goes to its new place before the next paint.
  if (!GridViewInfo()->IsInternalUse() && IsEditing())
    GridView()->Controller()->EditingController()->UpdateEditPosition();
}

void TcxGridTableDataCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetDataCellParams(GridRecord(), FItem, GetSelected(), AParams);
}

bool TcxGridTableDataCellViewInfo::CalculateSelected() {
  return GridView()->DrawCellSelected(GridRecord(), FItem, true, this);
}

TcxCustomGridRecordViewInfo* TcxGridTableDataCellViewInfo::GetRecordViewInfo() const { return FRowViewInfo; }

bool TcxGridDataCellViewInfo::GetMultiLine() { return GridView()->OptionsView()->CellAutoHeight(); }

bool TcxGridTableDataCellViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->CellEndEllipsis(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridTableDataCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridTableDataCellPainter>(ACanvas, this);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDataCellPainter>(ACanvas, this);
}

void TcxGridTableDataCellPainter::DoPaint() {
  TcxCustomGridCellPainter::DoPaint();
  DrawFocusRect();
}

// The editor paints the whole value: background, text or picture, buttons.
void TcxGridTableDataCellPainter::DrawContent() {
  TcxGridTableDataCellViewInfo* V = ViewInfo();
  if (V->Params.Bitmap && !V->Params.Bitmap->Empty()) DrawBackground();
  TcxCustomEditViewInfo* Info = V->EditViewInfo();
  V->CalculateEditViewInfo(Info, V->GridViewInfo()->MousePos);
  Info->Paint(Canvas());
}

void TcxGridTableDataCellPainter::DrawFocusRect() {
  TcxGridTableDataCellViewInfo* V = ViewInfo();
  TcxGridTableView* View = V->GridView();
  // With InvertSelect the record draws one rectangle round itself instead. Only in the view
  // the operator works in (not in the master of a detail that has the focus), and only while
  // the editor is not open over the cell.
  if (View->OptionsSelection()->InvertSelect() || !View->DrawRecordFocused(V->GridRecord())) return;
  if (!V->Focused() || V->IsEditing()) return;
  View->Painter()->DrawFocusRect(V->GetContentBounds(), View->OptionsSelection()->HideFocusRect(), Canvas());
}

TcxCustomGridHitTest* TcxGridTableDataCellViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridRecordCellHitTest>(P);
  H->GridView = GridView();
  H->SetGridRecord(GridRecord());
  H->Item = FItem;
  return H;
}

namespace {
TcxGridDataCellViewInfo* DataCellAt(TcxGridTableViewInfo* AInfo, TPoint P) {
  if (!AInfo->RecordsViewInfo()) return nullptr;
  auto* H = dynamic_cast<TcxGridRecordCellHitTest*>(AInfo->RecordsViewInfo()->GetHitTest(P));
  return H ? dynamic_cast<TcxGridDataCellViewInfo*>(H->ViewInfo) : nullptr;
}
}  // namespace

bool TcxGridTableDataCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TcxGridTableView* View = GridView();
  // The master views keep their rows under the mouse while the press focuses this one.
  TcxGridPressInProgress Press(View);
  TcxCustomGridView* Watch = View;
  View->AddDestroyWatch(&Watch);
  // Focusing the record can post the row that had the focus and lay the view out anew,
  // freeing this cell: from there on only what is copied here is used.
  TcxGridColumn* Column = FItem;
  int RecordIndex = GridRecord()->RecordIndex();
  View->Controller()->CellPressed(Column, RecordIndex, Focused());
  // The record takes the focus only where the site has it: a press whose focusing the
  // editor refused changes nothing.
  if ((AButton == mbLeft || AButton == mbRight) && View->GetSite() && View->GetSite()->Focused()) {
    int Row = GridRecord()->Index();
    GridRecord()->SetFocused(true);
    if (Watch && !View->Controller()->EditingController()->IsErrorOnExit()) Column->SetFocused(true);
    if (Watch && AButton == mbLeft && View->Controller()->IsMultiSelectPoint(AHitTest))
      View->Controller()->MultiSelectMouseDown(Row, AShift);
  }
  const TPoint PressPos = AHitTest->Pos;
  // A cell whose editor tracks the mouse (a check box, radio buttons, shown edit buttons)
  // opens its editor under the press, which goes on into it: one click checks the box.
  if (Watch && AButton == mbLeft && !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl) && Column->Focused())
    if (TcxGridDataCellViewInfo* Cell = DataCellAt(View->ViewInfo(), PressPos);
        Cell && Cell->FItem == Column && Cell->GridRecord()->RecordIndex() == RecordIndex &&
        Cell->GetActivateEditOnMouseDown()) {
      TPoint P = View->GetSite()->ClientToScreen(PressPos);
      View->Controller()->EditingController()->ShowEditByMouse(Column, AShift, P.X, P.Y);
    }
  // A double click on a master row opens or closes its details (the press may have laid the
  // view out anew: the record is looked up again).
  if (Watch && AButton == mbLeft && AShift.Contains(ssDouble))
    if (TcxCustomGridRecord* Record = View->ViewData()->GetRecordByRecordIndex(RecordIndex);
        Record && Record->IsMaster() && static_cast<TcxCustomGridRow*>(Record)->ExpandOnDblClick())
      Record->SetExpanded(!Record->Expanded());
  if (Watch) View->RemoveDestroyWatch(&Watch);
  return true;
}

bool TcxGridTableDataCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TcxGridTableView* View = GridView();
  TcxGridColumn* Column = FItem;
  const int RecordIndex = GridRecord()->RecordIndex();
  const TPoint Pos = AHitTest->Pos;
  bool Handled = false;
  if (auto Handler = View->OnCellClick) {
    // The handler may free the view, or change the data and so this cell.
    TcxCustomGridView* Watch = View;
    View->AddDestroyWatch(&Watch);
    Handler(View, this, AButton, AShift, Handled);
    if (!Watch) return true;
    View->RemoveDestroyWatch(&Watch);
    if (View->IndexOfItem(Column) < 0) return true;
  }
  if (Handled || AButton != mbLeft || AShift.Contains(ssShift) || AShift.Contains(ssCtrl)) return true;
  // Only the release over the focused cell edits.
  TcxCustomGridRecord* Record = View->ViewData()->GetRecordByRecordIndex(RecordIndex);
  if (!Record || !Record->Focused() || !Column->Focused() || Column->Editing()) return true;
  TcxGridTableController* Controller = View->Controller();
  TcxGridEditingController* EC = Controller->EditingController();
  if (View->OptionsBehavior()->ImmediateEditor) {
    // The first click on a cell opens its editor.
    TPoint P = View->GetSite()->ClientToScreen(Pos);
    TcxGridPressInProgress Press(View);
    EC->ShowEditByMouse(Column, AShift, P.X, P.Y);
  } else if (Controller->WasCellFocusedBeforePress(Column, RecordIndex) && !Controller->IsDoubleClick()) {
    // A click on the cell that had the focus edits once the double-click time has passed
    // without a second click.
    EC->StartEditByTimer(Column);
  }
  return true;
}

// ---- preview

int TcxGridPreviewCellViewInfo::CalculateHeight() {
  // The text wraps to the preview's width, which beside a fixed band follows the scroll
  // position: a height measured at another width does not hold.
  TcxGridTableViewInfoCacheItem* Item = RowViewInfo()->CacheItem();
  const int Width = GetTextAreaBounds().Width();
  if (Item && Item->IsPreviewHeightAssigned(Width)) return Item->PreviewHeight();
  const int H = MeasureHeight();
  if (Item) Item->SetPreviewHeight(H, Width);
  return H;
}

int TcxGridPreviewCellViewInfo::MeasureHeight() {
  TcxGridPreview* Preview = GridView()->Preview();
  CalculateParams();
  int H;
  if (Preview->AutoHeight())
    // The editor that draws the text measures it, in the lines it draws.
    H = TcxGridTableDataCellViewInfo::CalculateHeight();
  else {
    TcxCanvas* Canvas = GetCanvas();
    if (Params.Font) Canvas->SetFont(Params.Font);
    H = Canvas->TextHeight("Qq") * Preview->MaxLineCount() + 4;
  }
  if (H == 0) return 0;
  TcxGridLines Lines = GridView()->OptionsView()->GridLines();
  return Lines == glBoth || Lines == glHorizontal ? H + GridViewInfo()->GetGridLineWidth() : H;
}

TRect TcxGridPreviewCellViewInfo::GetTextAreaBounds() {
  TRect R = GetContentBounds();
  R.Left += GridView()->Preview()->LeftIndent();
  R.Right -= GridView()->Preview()->RightIndent();
  return R;
}

TRect TcxGridPreviewCellViewInfo::GetContentOffsets() {
  TcxGridPreview* Preview = GridView()->Preview();
  return Rect(Preview->LeftIndent(), 1, Preview->RightIndent(), 1);
}

int TcxGridPreviewCellViewInfo::GetMaxLineCount() { return GridView()->Preview()->MaxLineCount(); }

TcxBorders TcxGridPreviewCellViewInfo::GetBorders() { return GridViewInfo()->GetCellBorders(true, true); }

void TcxGridPreviewCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  // Selected as the record's cells are (the preview is never the focused cell); else the
  // preview look.
  if (GetSelected())
    GridView()->Styles()->GetDataCellParams(GridRecord(), Item(), true, AParams);
  else
    GridView()->Styles()->GetPreviewParams(GridRecord(), Item(), AParams);
}

TcxCustomGridHitTest* TcxGridPreviewCellViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridPreviewHitTest>(P);
  H->GridView = GridView();
  H->SetGridRecord(GridRecord());
  H->Item = Item();
  return H;
}

// ---- rows

// What a record is laid out with; the new-item row is a data row laid out by its own class.
TClass TcxGridDataRow::GetViewInfoClass() const { return TcxGridDataRowViewInfo::StaticClass(); }
TClass TcxGridMasterDataRow::GetViewInfoClass() const { return TcxGridMasterDataRowViewInfo::StaticClass(); }
TClass TcxGridGroupRow::GetViewInfoClass() const { return TcxGridGroupRowViewInfo::StaticClass(); }

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridRecordViewInfo, TcxGridTableCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridDetailsAreaViewInfo, TcxGridCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxGridTableCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridFilterButtonViewInfo, TcxGridTableCellViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxGridFilterButtonsViewInfo, TObject)

// -- records

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TcxCustomGridRecord* ARecord)
    : TcxGridTableCellViewInfo(ARecordsViewInfo->GridViewInfo()), FRecordsViewInfo(ARecordsViewInfo), FRecord(ARecord) {}

void TcxCustomGridRecordViewInfo::CalculateExpandButtonBounds(TRect& ARect) {
  if (IsRectEmpty(ARect) || IsRectEmpty(Bounds)) {
    ARect = TRect();
    return;
  }
  const int Size = GridViewInfo()->ExpandButtonSize();
  const int Left = ARect.Left + TcxGridTableViewInfo::ExpandButtonOffset, Top = (ARect.Top + ARect.Bottom - Size) / 2;
  ARect = Rect(Left, Top, Left + Size, Top + Size);
}

TRect TcxCustomGridRecordViewInfo::ExpandButtonBounds() {
  if (!FRecord->Expandable()) return TRect();
  TRect R = GetExpandButtonAreaBounds();
  CalculateExpandButtonBounds(R);
  return R;
}

bool TcxCustomGridRecordViewInfo::ClickRecord(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest;
  (void)AButton;
  (void)AShift;
  // A handler of the focus change may free the view, and a new layout this view info.
  TcxCustomGridView* Watch = GridView();
  Watch->AddDestroyWatch(&Watch);
  FRecord->SetFocused(true);
  if (!Watch) return false;
  Watch->RemoveDestroyWatch(&Watch);
  return true;
}

bool TcxCustomGridRowViewInfo::ClickRecord(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  // This row goes with a new layout: only what is copied here is used after the focusing.
  TcxCustomGridRecord* Record = GridRecord();
  TcxGridTableView* View = GridView();
  const int Generation = View->ViewData()->Generation();
  if (!TcxCustomGridRecordViewInfo::ClickRecord(AHitTest, AButton, AShift)) return false;
  // The record object is gone when the rows were made anew meanwhile.
  if (!AShift.Contains(ssDouble) || View->ViewData()->Generation() != Generation) return true;
  if (auto* Row = dynamic_cast<TcxCustomGridRow*>(Record); Row && Row->ExpandOnDblClick()) Row->SetExpanded(!Row->Expanded());
  return true;
}

bool TcxCustomGridRecordViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TcxCustomGridRecord* Record = FRecord;  // this view info goes with a new layout
  if (dynamic_cast<TcxGridExpandButtonHitTest*>(AHitTest)) {
    // Only the left button works the button; no button focuses the record from it.
    if (AButton != mbLeft) return false;
    Record->SetExpanded(!Record->Expanded());
    return true;
  }
  if (AButton == mbMiddle) return false;
  // A press the site could not take the focus for (an editor that refused to let it go)
  // leaves the focused record where it is.
  if (TcxGridSite* Site = GridView()->GetSite(); !Site || !Site->Focused()) return false;
  return ClickRecord(AHitTest, AButton, AShift);
}

void TcxCustomGridRecordViewInfo::GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& ARect) {
  if (AItem) GetCellBoundsForItem(AItem, ARect);
  else ARect = Bounds;
}

bool TcxCustomGridRecordViewInfo::CalculateSelected() { return GridView()->DrawRecordSelected(FRecord); }

bool TcxCustomGridRecordViewInfo::DrawFocused() { return GridView()->DrawRecordFocused(FRecord); }

bool TcxCustomGridRecordViewInfo::GetDrawRecordFocusRect() { return GridView()->OptionsSelection()->InvertSelect(); }

bool TcxCustomGridRecordViewInfo::GetHideFocusRect() { return GridView()->OptionsSelection()->HideFocusRect(); }

TcxGridTableViewInfoCacheItem* TcxCustomGridRecordViewInfo::CacheItem() const {
  if (FRecord->IsNewItemRecord()) return nullptr;
  return dynamic_cast<TcxGridTableViewInfoCacheItem*>(GridView()->ViewInfoCache()->GetItem(FRecord->Index()));
}

// -- the row base

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridRecordViewInfo(ARowsViewInfo, ARecord) {}

TcxCustomGridRowViewInfo::~TcxCustomGridRowViewInfo() = default;

TcxGridRowsViewInfo* TcxCustomGridRowViewInfo::RowsViewInfo() const {
  return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo());
}

TcxGridDataCellViewInfo* TcxCustomGridRowViewInfo::Cells(int Index) const {
  throw std::out_of_range("the row has no cell " + std::to_string(Index));
}

bool TcxCustomGridRowViewInfo::HasSeparator() const { return GridView()->OptionsView()->RowSeparatorWidth() > 0; }

TRect TcxCustomGridRowViewInfo::SeparatorBounds() const {
  if (!HasSeparator()) return TRect();
  const int Indent = GridViewInfo()->LevelIndent(), Level = GridRecord()->Level();
  // A group row already starts in its level's indent.
  int Left = Bounds.Left + (IsGroup() ? 0 : Level * Indent);
  for (int G = 0; G < Level && GridRecord()->IsLastAtLevel(G); ++G) Left -= Indent;
  // Under an open group the separator starts where its rows' content does: left of that
  // lies the indent they go on in.
  if (IsGroup() && GridRecord()->Expanded()) Left += Indent;
  return Rect(Left, Bounds.Bottom - GridView()->OptionsView()->RowSeparatorWidth(), Bounds.Right, Bounds.Bottom);
}

TRect TcxGridGroupRowViewInfo::GetSeparatorIndentPartBounds() const {
  if (!HasSeparator() || !GridRecord()->Expanded()) return TRect();
  const TRect Separator = SeparatorBounds();
  return Rect(Separator.Left - GridViewInfo()->LevelIndent(), Separator.Top, Separator.Left, Separator.Bottom);
}

TColor TcxCustomGridRowViewInfo::SeparatorColor() const {
  TColor Color = GridView()->OptionsView()->RowSeparatorColor();
  return Color == clGridDefault ? GridView()->GetPainter()->DefaultRowSeparatorColor() : Color;
}

bool TcxCustomGridRowViewInfo::HasLastRowLine() const {
  TcxGridTableOptionsView* O = GridView()->OptionsView();
  return O->GridLines() == glVertical && O->RowSeparatorWidth() == 0 && GridRecord()->IsLast();
}

TRect TcxCustomGridRowViewInfo::LastRowLineBounds() const {
  if (!HasLastRowLine()) return TRect();
  return Rect(Bounds.Left, Bounds.Bottom - GridViewInfo()->GetGridLineWidth(), Bounds.Right, Bounds.Bottom);
}

bool TcxCustomGridRowViewInfo::HasFooter(int ALevelIndex) {
  TcxGridGroupFootersMode Mode = GridView()->OptionsView()->GroupFooters();
  if (Mode == gfInvisible) return false;
  TcxCustomGridRecord* Record = GridRecord();
  int Level = Record->Level();
  // A collapsed group row shows the footer of its own group.
  if (Mode == gfAlwaysVisible && IsGroup() && ALevelIndex == 0 && !Record->Expanded()) return true;
  int G = Mode == gfAlwaysVisible ? ALevelIndex - 1 : ALevelIndex;
  return G >= 0 && G < Level && Record->IsLastAtLevel(G);
}

bool TcxCustomGridRowViewInfo::ClosesGroup(int ALevel) const {
  const int Level = GridRecord()->Level();
  return ALevel >= 0 && ALevel < Level && GridRecord()->IsLastAtLevel(Level - 1 - ALevel);
}

int TcxCustomGridRowViewInfo::IndentsLeft() const {
  return Bounds.Left - (IsGroup() ? GridRecord()->Level() * GridViewInfo()->LevelIndent() : 0);
}

int TcxCustomGridRowViewInfo::GetContentLeft() const {
  return IndentsLeft() + GridRecord()->Level() * GridViewInfo()->LevelIndent();
}

int TcxCustomGridRowViewInfo::GetFocusRectLeft() const {
  return GetContentLeft() + (IsMaster() ? GridViewInfo()->LevelIndent() : 0);
}

TRect TcxCustomGridRowViewInfo::GetFocusRectBounds() {
  const TcxGridLines Lines = GridView()->OptionsView()->GridLines();
  const int Width = GridViewInfo()->GetGridLineWidth();
  TRect R = Rect(GetFocusRectLeft(), Bounds.Top, Bounds.Right, Bounds.Top + MainHeight());
  if (Lines != glNone) R.Right -= Width;
  if (Lines == glBoth || Lines == glHorizontal) R.Bottom -= Width;
  return R;
}

TRect TcxCustomGridRowViewInfo::LevelIndentBounds(int ALevel) const {
  const int Indent = GridViewInfo()->LevelIndent();
  TRect R = Rect(IndentsLeft() + ALevel * Indent, Bounds.Top, IndentsLeft() + (ALevel + 1) * Indent, Bounds.Bottom);
  if (TcxGridRowFooterViewInfo* Footer = FindFooter(GridRecord()->Level() - ALevel)) R.Bottom = Footer->Bounds.Top;
  return R;
}

void TcxCustomGridRowViewInfo::GetLevelIndentPieces(int ALevel, const TRect& AIndent, TRect& ABody, TRect& ARightLine,
                                                    TRect& ABottomLine) const {
  const TcxGridLines Lines = GridView()->OptionsView()->GridLines();
  const bool HorzLines = Lines == glBoth || Lines == glHorizontal;
  const int Width = GridViewInfo()->GetGridLineWidth();
  ABody = AIndent;
  ARightLine = ABottomLine = TRect();
  if (HorzLines) {
    ARightLine = Rect(AIndent.Right - Width, AIndent.Top, AIndent.Right, AIndent.Bottom);
    ABody.Right = ARightLine.Left;
  }
  if (!ClosesGroup(ALevel)) return;
  // Where the group ends without a footer the separator runs under the indent.
  if (!FindFooter(GridRecord()->Level() - ALevel) && HasSeparator())
    ABody.Bottom -= GridView()->OptionsView()->RowSeparatorWidth();
  if (HorzLines) {
    ABody.Bottom -= Width;
    ABottomLine = Rect(ABody.Left, ABody.Bottom, ABody.Right, ABody.Bottom + Width);
  }
}

void TcxCustomGridRowViewInfo::CreateFooters() {
  FFooters.reset();
  FFooters = std::make_unique<TcxGridRowFootersViewInfo>(this);
  FFooters->AfterConstruction();
}

int TcxCustomGridRowViewInfo::GetBottomPartHeight() {
  int H = FFooters ? FFooters->Height() : 0;
  if (HasSeparator()) H += GridView()->OptionsView()->RowSeparatorWidth();
  if (HasLastRowLine()) H += GridViewInfo()->GetGridLineWidth();
  return H;
}

int TcxCustomGridRowViewInfo::CalculateHeight() {
  // Top to bottom: the main part, an open master row's details, the group footers and the
  // separators.
  CreateFooters();
  FMainHeight = CalculateMainHeight();
  FDetailsHeight = CalculateDetailsHeight();
  FBottomPartHeight = GetBottomPartHeight();
  return FMainHeight + FDetailsHeight + FBottomPartHeight;
}

void TcxCustomGridRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // A row sized by the user gives the change to its main part.
  FMainHeight = std::max(0, Bounds.Height() - FDetailsHeight - FBottomPartHeight);
  // The footers, innermost group first, each one level indent further left: they start
  // from the row's own left, not from a group row's indent.
  const int RowLeft = Bounds.Left - (IsGroup() ? GridRecord()->Level() * GridViewInfo()->LevelIndent() : 0);
  if (FFooters) FFooters->Calculate(RowLeft, Bounds.Bottom - FBottomPartHeight);
  if (IndicatorItem) {
    TRect I = GridViewInfo()->IndicatorViewInfo()->Bounds;
    IndicatorItem->Calculate(I.Left, ATopBound, I.Width(), Bounds.Height());
  }
}

void TcxCustomGridRowViewInfo::ResetCalculatedParams() {
  TcxGridTableCellViewInfo::ResetCalculatedParams();
  if (FFooters) FFooters->ResetCalculated();
  if (IndicatorItem) IndicatorItem->ResetCalculatedParams();
}

void TcxCustomGridRowViewInfo::Offset(int DX, int DY) {
  TcxGridTableCellViewInfo::Offset(DX, DY);
  if (FFooters) FFooters->Offset(DX, DY);
  if (IndicatorItem) IndicatorItem->Offset(0, DY);
}

TcxCustomGridHitTest* TcxCustomGridRowViewInfo::GetHitTest(TPoint P) {
  if (FFooters)
    if (TcxCustomGridHitTest* H = FFooters->GetHitTest(P)) return H;
  // A group row's own bounds start right of the indents of the levels above it; those are
  // the row's too.
  if (Visible && IsGroup() && PtInRect(Rect(IndentsLeft(), Bounds.Top, Bounds.Left, Bounds.Bottom), P)) {
    TcxCustomGridHitTest* H = MakeHitTest(P);
    if (H) InitHitTest(H);
    return H;
  }
  if (!PtInRect(Bounds, P)) return nullptr;
  // The whole area of the expand button opens and closes the record, before its cells.
  if (Visible && IsInExpandButtonArea(P)) return TcxCustomGridCellViewInfo::GetHitTest(P);
  if (TcxCustomGridHitTest* H = GetContentHitTest(P)) return H;
  return TcxCustomGridCellViewInfo::GetHitTest(P);
}

bool TcxCustomGridRecordViewInfo::IsInExpandButtonArea(TPoint P) {
  return FRecord->Expandable() && PtInRect(GetExpandButtonAreaBounds(), P);
}

TcxCustomGridHitTest* TcxCustomGridRowViewInfo::MakeHitTest(TPoint P) {
  TcxGridRecordHitTest* H;
  if (IsInExpandButtonArea(P))
    H = GridHitTests().Instance<TcxGridExpandButtonHitTest>(P);
  else if (P.X < IndentsLeft() + GridRecord()->Level() * GridViewInfo()->LevelIndent())
    H = GridHitTests().Instance<TcxGridRowLevelIndentHitTest>(P);
  else
    H = GridHitTests().Instance<TcxGridRecordHitTest>(P);
  H->GridView = GridView();
  H->SetGridRecord(GridRecord());
  return H;
}

// -- cells of rows

TcxGridCellViewInfo::TcxGridCellViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo)
    : TcxGridTableCellViewInfo(ARowViewInfo->GridViewInfo()), FRecordViewInfo(ARowViewInfo) {}

TcxCustomGridRecordViewInfo* TcxGridCellViewInfo::GetRecordViewInfo() const { return FRecordViewInfo; }

TColor TcxGridCellViewInfo::GetBorderColor(TcxBorder ASide) {
  (void)ASide;
  return GridViewInfo()->GetGridLineColor();
}

int TcxGridCellViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  return GridViewInfo()->GetGridLineWidth();
}

void TcxGridCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsContent, GridRecord(), nullptr, AParams);
}

TcxGridDataRowCellsAreaViewInfo::TcxGridDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo)
    : TcxGridCellViewInfo(ARowViewInfo) {}

TcxGridDataRowViewInfo* TcxGridDataRowCellsAreaViewInfo::RowViewInfo() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}

bool TcxGridDataRowCellsAreaViewInfo::GetInitiallyVisible() { return GridView()->VisibleColumnCount() == 0; }

bool TcxGridDataRowCellsAreaViewInfo::GetReachesRowBottom() {
  TcxGridPreviewCellViewInfo* Preview = RowViewInfo()->PreviewCell();
  return !(Preview && GridView()->Preview()->Place() != ppTop && Preview->Height() != 0);
}

TcxBorders TcxGridDataRowCellsAreaViewInfo::GetBorders() {
  return GridViewInfo()->GetCellBorders(true, GetReachesRowBottom());
}

void TcxGridDataRowCellsAreaViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, GetSelected(), AParams);
}

// -- data rows

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARowsViewInfo, ARecord) {
  TcxGridTableView* View = GridView();
  for (int I = 0; I < View->VisibleColumnCount(); ++I)
    FCells.push_back(std::make_unique<TcxGridDataCellViewInfo>(this, View->VisibleColumns(I)));
  // The new-item row never has a preview (its class answers so; the record tells it here,
  // while the row is being made).
  if (View->Preview()->Active() && !ARecord->IsNewItemRecord())
    FPreviewCell = std::make_unique<TcxGridPreviewCellViewInfo>(this, View->Preview()->Column());
}

TcxGridDataRowViewInfo::~TcxGridDataRowViewInfo() = default;

bool TcxGridDataRowViewInfo::GetShowPreview() { return GridView()->Preview()->Active(); }

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::LaidOutCellOf(TcxCustomGridTableItem* AItem) const {
  if (!AItem) return nullptr;
  // The preview column's cell is the preview.
  if (FPreviewCell && FPreviewCell->Item() == AItem) return FPreviewCell.get();
  if (!AItem->IsVisible()) return nullptr;
  const int Index = AItem->VisibleIndex();
  if (Index < 0 || Index >= int(FCells.size())) return nullptr;
  TcxGridDataCellViewInfo* Cell = FCells[size_t(Index)].get();
  return Cell && Cell->Item() == AItem ? Cell : nullptr;
}

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) {
  if (TcxCustomGrid* Grid = GridView()->Grid(); Grid && Grid->IsUpdateLocked()) return nullptr;
  return LaidOutCellOf(AItem);
}

void TcxGridDataRowViewInfo::GetCellBoundsForItem(TcxCustomGridTableItem* AItem, TRect& ARect) {
  TcxGridDataCellViewInfo* Cell = GetCellViewInfoByItem(AItem);
  ARect = Cell ? Cell->Bounds : TRect();
}

int TcxGridDataRowViewInfo::CalculateCellsHeight() {
  TcxGridRowsViewInfo* Rows = RowsViewInfo();
  int H = Rows->DataRowHeight();
  TcxGridTableView* View = GridView();
  // Cells of several lines keep the height of their lines.
  if (IsNewItemRow() || !View->OptionsView()->CellAutoHeight() || View->OptionsView()->DataRowHeight() != 0 ||
      GridViewInfo()->GetHeaderLineCount() > 1)
    return H;
  // Each editor measures its value: once, until the sizes or the record change.
  TcxGridTableViewInfoCacheItem* Item = CacheItem();
  if (Item && Item->IsHeightAssigned()) return Item->Height();
  int Line = View->OptionsView()->GridLines() == glBoth || View->OptionsView()->GridLines() == glHorizontal ? 1 : 0;
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  for (auto& Cell : FCells) {
    TcxGridColumnHeaderViewInfo* Column = Header->FindItem(Cell->Item());
    if (!Column) continue;
    Cell->CalculateParams();
    Cell->Bounds = Rect(0, 0, Column->RealWidth(), 1);
    H = std::max(H, Cell->CalculateHeight() + Line);
  }
  if (Item) Item->SetHeight(H);
  return H;
}

int TcxGridDataRowViewInfo::CalculateMainHeight() {
  int H = CalculateCellsHeight();
  if (FPreviewCell) {
    // Measured at the row's width: beside a fixed band that is what the scroll position
    // leaves of the data width.
    FPreviewCell->Bounds = Rect(0, 0, GridViewInfo()->GetRowDataWidth(), 1);
    H += FPreviewCell->CalculateHeight();
  }
  return H;
}

bool TcxGridDataRowViewInfo::CanSize() { return RowsViewInfo()->GetCanSizeRows(); }

void TcxGridDataRowViewInfo::SetRowHeight(int AHeight) {
  // The height it has already changes nothing (an automatic height stays automatic). The
  // height asked for is the whole row's: the footers, the preview and the new-item
  // separator keep their own heights.
  if (AHeight == Height()) return;
  GridView()->OptionsView()->SetDataRowHeight(std::max(0, AHeight - NonContentHeight()));
}

void TcxGridDataRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxCustomGridRowViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The cells start where the focus rectangle does: the level indents and a master row's
  // expand column left of it are not the record's cells.
  FCellsAreaBounds = Rect(GetFocusRectLeft(), Bounds.Top, Bounds.Right, Bounds.Top + MainHeight());
  if (FPreviewCell) {
    int PreviewHeight = FPreviewCell->CalculateHeight();
    TRect P = FCellsAreaBounds;
    if (GridView()->Preview()->Place() == ppTop) {
      P.Bottom = P.Top + PreviewHeight;
      FCellsAreaBounds.Top = P.Bottom;
    } else {
      P.Top = P.Bottom - PreviewHeight;
      FCellsAreaBounds.Bottom = P.Top;
    }
    // The preview runs under the whole cells area, as wide as the focus rectangle.
    FPreviewCell->Calculate(P);
  }
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  int ItemH = FCellsAreaBounds.Height() / std::max(GridViewInfo()->GetHeaderLineCount(), 1);
  for (auto& Cell : FCells) {
    TcxGridColumnHeaderViewInfo* Column = Header->FindItem(Cell->Item());
    if (!Column) {
      Cell->Visible = false;  // its column is not laid out (a banded column without band)
      continue;
    }
    Cell->Calculate(Column->Bounds.Left + Column->Indent,
                    FCellsAreaBounds.Top + GridViewInfo()->GetFooterCellTopOffset(Cell->Item(), ItemH),
                    Column->RealWidth(), GridViewInfo()->GetFooterCellHeight(Cell->Item(), ItemH));
  }
  if (!FCellsAreaViewInfo) {
    FCellsAreaViewInfo = RowsViewInfo()->CreateCellsAreaViewInfo(this);
    if (FCellsAreaViewInfo) FCellsAreaViewInfo->InitVisible();
  }
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->Calculate(FCellsAreaBounds);
}

void TcxGridDataRowViewInfo::ResetCalculatedParams() {
  TcxCustomGridRowViewInfo::ResetCalculatedParams();
  for (auto& Cell : FCells) Cell->ResetCalculatedParams();
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->ResetCalculatedParams();
  if (FPreviewCell) FPreviewCell->ResetCalculatedParams();
}

void TcxGridDataRowViewInfo::Offset(int DX, int DY) {
  TcxCustomGridRowViewInfo::Offset(DX, DY);
  OffsetRect(FCellsAreaBounds, DX, DY);
  for (auto& Cell : FCells) Cell->Offset(DX, DY);
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->Offset(DX, DY);
  if (FPreviewCell) FPreviewCell->Offset(DX, DY);
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetContentHitTest(TPoint P) {
  // The new-item row's cells answer also under its info text: a click there lands on the
  // column under the pointer, as on a row that shows its cells.
  for (auto& Cell : FCells)
    if (TcxCustomGridHitTest* H = Cell->GetHitTest(P)) return H;
  if (FPreviewCell)
    if (TcxCustomGridHitTest* H = FPreviewCell->GetHitTest(P)) return H;
  return nullptr;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDataRowPainter>(ACanvas, this);
}

// -- the new-item row

bool TcxGridNewItemRowViewInfo::CalculateSelected() { return GridRecord()->Selected(); }

bool TcxGridNewItemRowViewInfo::GetShowInfoText() { return !(GridRecord()->Focused() && GridView()->GetFocused()); }

TRect TcxGridNewItemRowViewInfo::GetNewItemRowSeparatorBounds() const {
  return Rect(Bounds.Left, Bounds.Bottom - GridView()->OptionsView()->NewItemRowSeparatorWidth(), Bounds.Right,
              Bounds.Bottom);
}

int TcxGridNewItemRowViewInfo::GetBottomPartHeight() {
  return TcxGridDataRowViewInfo::GetBottomPartHeight() + GridView()->OptionsView()->NewItemRowSeparatorWidth();
}

String TcxGridNewItemRowViewInfo::GetText() {
  return GetShowInfoText() ? GridView()->OptionsView()->NewItemRowInfoText() : String();
}

void TcxGridNewItemRowViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsNewItemRowInfoText, GridRecord(), nullptr, AParams);
}

bool TcxGridNewItemRowViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest;
  (void)AShift;
  // A press on the info text focuses the row as a press on a record's row does: any button
  // but the middle one, while the site has the focus.
  if (AButton == mbMiddle) return false;
  if (TcxGridSite* Site = GridView()->GetSite(); !Site || !Site->IsFocused()) return false;
  GridRecord()->SetFocused(true);
  return true;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridNewItemRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridNewItemRowPainter>(ACanvas, this);
}

// -- master rows

TcxGridExpandButtonCellViewInfo::TcxGridExpandButtonCellViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo)
    : TcxGridCellViewInfo(ARowViewInfo) {}

TcxGridMasterDataRowViewInfo* TcxGridExpandButtonCellViewInfo::RowViewInfo() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

int TcxGridExpandButtonCellViewInfo::GetExpandColumnWidth() { return GridViewInfo()->LevelIndent(); }

int TcxGridExpandButtonCellViewInfo::CalculateWidth() {
  TcxGridMasterDataRowViewInfo* R = RowViewInfo();
  const int Indents = R->GridRecord()->Level() * GridViewInfo()->LevelIndent();
  return GridViewInfo()->ClientBounds().Left + Indents + GetExpandColumnWidth() - R->GetContentLeft();
}

// The row's own part and its details: the group footers and the separator below are not
// the expand column's.
int TcxGridExpandButtonCellViewInfo::CalculateHeight() {
  TcxGridMasterDataRowViewInfo* R = RowViewInfo();
  return R->MainHeight() + (R->DetailsSite() ? R->DetailsSite()->GetHeight() : 0);
}

TcxBorders TcxGridExpandButtonCellViewInfo::GetBorders() {
  TcxBorders B = GridViewInfo()->GetCellBorders(false, true);
  if (!B.Contains(bBottom) || !GridRecord()->Expanded()) B.Exclude(bRight);
  return B;
}

TRect TcxGridExpandButtonCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  TRect R = TcxGridCellViewInfo::GetBorderBounds(ASide);
  if (ASide == bRight)
    R.Top = std::min(R.Bottom, Bounds.Top + RowViewInfo()->MainHeight() - GetBorderWidthIfShown(bBottom));
  return R;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridExpandButtonCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridExpandButtonCellPainter>(ACanvas, this);
}

TcxGridDetailsAreaViewInfo::TcxGridDetailsAreaViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo)
    : TcxGridCellViewInfo(ARowViewInfo) {}

TcxGridMasterDataRowViewInfo* TcxGridDetailsAreaViewInfo::RowViewInfo() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

int TcxGridDetailsAreaViewInfo::CalculateHeight() {
  TcxGridDetailsSiteViewInfo* Site = RowViewInfo()->DetailsSite();
  return Site ? Site->GetHeight() : 0;
}

int TcxGridDetailsAreaViewInfo::CalculateWidth() {
  TcxGridDetailsSiteViewInfo* Site = RowViewInfo()->DetailsSite();
  return Site ? Site->GetWidth() : 0;
}

TcxBorders TcxGridDetailsAreaViewInfo::GetBorders() {
  TcxGridLines Lines = GridView()->OptionsView()->GridLines();
  if (Lines == glBoth || Lines == glHorizontal) return {bBottom};
  return {};
}

TcxGridMasterDataRowViewInfo::TcxGridMasterDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo,
                                                           TcxCustomGridRecord* ARecord)
    : TcxGridDataRowViewInfo(ARowsViewInfo, ARecord),
      FDetailsAreaViewInfo(std::make_unique<TcxGridDetailsAreaViewInfo>(this)),
      FExpandButtonCellViewInfo(std::make_unique<TcxGridExpandButtonCellViewInfo>(this)) {}

TcxGridMasterDataRowViewInfo::~TcxGridMasterDataRowViewInfo() = default;

TRect TcxGridMasterDataRowViewInfo::GetExpandButtonAreaBounds() {
  return Rect(GetContentLeft(), Bounds.Top, GetFocusRectLeft(), Bounds.Top + MainHeight());
}

int TcxGridMasterDataRowViewInfo::MaxDetailWidth() {
  const int Indents = GridRecord()->Level() * GridViewInfo()->LevelIndent();
  return GridViewInfo()->ClientBounds().Width() - Indents - FExpandButtonCellViewInfo->GetExpandColumnWidth();
}

bool TcxGridMasterDataRowViewInfo::IsDetailVisible(TcxCustomGridView* ADetailView) {
  return FDetailsSite && FDetailsSite->GetActiveLevel() == ADetailView->Level();
}

void TcxGridMasterDataRowViewInfo::ControlFocusChanged() {
  if (FDetailsSite) FDetailsSite->ControlFocusChanged();
}

void TcxGridMasterDataRowViewInfo::VisibilityChanged(bool AVisible) {
  if (FDetailsSite) FDetailsSite->VisibilityChanged(AVisible);
}

int TcxGridMasterDataRowViewInfo::CalculateDetailsHeight() {
  FDetailsSite.reset();
  if (!GridRecord()->Expanded()) return 0;
  FDetailsSite = std::make_unique<TcxGridDetailsSiteViewInfo>(this);
  FDetailsSite->CreateTabsViewInfo();
  return FDetailsSite->GetHeight();
}

int TcxGridMasterDataRowViewInfo::GetLayoutHeight(bool ACalculateDown, bool AFirst) {
  const int H = Bounds.Height();
  if (!FDetailsSite) return H;
  if (!FDetailsSite->FullyVisible() && !ACalculateDown && !AFirst) return 0x3FFFFFFF;
  return H + FDetailsSite->NormalHeight() - DetailsHeight();
}

void TcxGridMasterDataRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridDataRowViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The expand column runs from the row's top down past its details, which stand right of it.
  FExpandButtonCellViewInfo->Calculate(GetContentLeft(), Bounds.Top);
  if (FDetailsSite) {
    FDetailsSite->Calculate(FExpandButtonCellViewInfo->Bounds.Right, Bounds.Top + MainHeight());
    FDetailsAreaViewInfo->Calculate(FDetailsSite->Bounds);
  }
}

void TcxGridMasterDataRowViewInfo::ResetCalculatedParams() {
  TcxGridDataRowViewInfo::ResetCalculatedParams();
  if (FExpandButtonCellViewInfo) FExpandButtonCellViewInfo->ResetCalculatedParams();
  if (FDetailsAreaViewInfo) FDetailsAreaViewInfo->ResetCalculatedParams();
}

void TcxGridMasterDataRowViewInfo::Offset(int DX, int DY) {
  TcxGridDataRowViewInfo::Offset(DX, DY);
  // Moved sideways the column starts at the row's new content left and still ends where
  // it did.
  FExpandButtonCellViewInfo->Offset(DX, DY);
  FExpandButtonCellViewInfo->SetWidth(FExpandButtonCellViewInfo->CalculateWidth());
  // The details site places its detail's window.
  if (FDetailsSite) {
    FDetailsSite->Calculate(FExpandButtonCellViewInfo->Bounds.Right, Bounds.Top + MainHeight());
    FDetailsAreaViewInfo->Calculate(FDetailsSite->Bounds);
  }
}

TcxCustomGridHitTest* TcxGridMasterDataRowViewInfo::GetContentHitTest(TPoint P) {
  if (FDetailsSite)
    if (TcxCustomGridHitTest* H = FDetailsSite->GetHitTest(P)) return H;
  return TcxGridDataRowViewInfo::GetContentHitTest(P);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridMasterDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridMasterDataRowPainter>(ACanvas, this);
}

// -- group rows

TcxGridGroupCellViewInfo::TcxGridGroupCellViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo)
    : TcxGridCellViewInfo(ARowViewInfo) {}

TcxGridGroupRowViewInfo* TcxGridGroupCellViewInfo::RowViewInfo() const {
  return static_cast<TcxGridGroupRowViewInfo*>(RecordViewInfo());
}

int TcxGridGroupCellViewInfo::CalculateHeight() { return RowViewInfo()->MainHeight(); }

int TcxGridGroupCellViewInfo::CalculateWidth() { return RowViewInfo()->Bounds.Width(); }

String TcxGridGroupCellViewInfo::GetText() { return GridRecord()->GetGroupRowCaption(); }

TRect TcxGridGroupCellViewInfo::GetTextAreaBounds() {
  // Clear of the expand button's indent.
  TRect R = GetContentBounds();
  InflateRect(R, -2, -2);
  R.Left += GridViewInfo()->LevelIndent();
  return R;
}

TcxBorders TcxGridGroupCellViewInfo::GetBorders() { return GridViewInfo()->GetCellBorders(true, true); }

TRect TcxGridGroupCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  TRect R = TcxGridCellViewInfo::GetBorderBounds(ASide);
  if (ASide == bBottom && GridRecord()->Expanded()) R.Left = std::max(R.Left, Bounds.Left + GridViewInfo()->LevelIndent());
  return R;
}

void TcxGridGroupCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  // Selected: Selection while the record is drawn active (the control focused, or under a
  // drag), Inactive otherwise.
  if (GetSelected())
    GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, true, AParams);
  else
    GridView()->Styles()->GetGroupParams(GridRecord(), GridRecord()->Level(), AParams);
}

TBitmap* TcxGridGroupCellViewInfo::GetBackgroundBitmap() { return ViewBackgroundBitmap(bbGroup); }

bool TcxGridGroupCellViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawGroupCell(); }

bool TcxGridGroupCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool Done = false;
  GridView()->DoCustomDrawGroupCell(ACanvas, this, Done);
  return Done;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridGroupCellPainter>(ACanvas, this);
}

TcxGridGroupRowViewInfo::TcxGridGroupRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARowsViewInfo, ARecord), FCellViewInfo(std::make_unique<TcxGridGroupCellViewInfo>(this)) {}

TcxGridGroupRowViewInfo::~TcxGridGroupRowViewInfo() = default;

TRect TcxGridGroupRowViewInfo::GetExpandButtonAreaBounds() {
  TRect R = FCellViewInfo->GetContentBounds();
  R.Right = R.Left + GridViewInfo()->LevelIndent();
  return R;
}

bool TcxGridGroupRowViewInfo::CanSize() { return GridView()->OptionsCustomize()->GroupRowSizing; }

void TcxGridGroupRowViewInfo::SetRowHeight(int AHeight) {
  // As for a data row: its own height changes nothing; the footers and the separator keep
  // their own heights.
  if (AHeight == Height()) return;
  GridView()->OptionsView()->SetGroupRowHeight(std::max(0, AHeight - NonContentHeight()));
}

TBitmap* TcxGridGroupRowViewInfo::GetBackgroundBitmap() { return FCellViewInfo->GetBackgroundBitmap(); }

int TcxGridGroupRowViewInfo::CalculateMainHeight() {
  TcxGridTableOptionsView* O = GridView()->OptionsView();
  if (!O->CellAutoHeight() || O->GroupRowHeight() != 0) return RowsViewInfo()->GroupRowHeight();
  // Each group row as high as the font of its own group look needs.
  TcxViewParams P;
  GridView()->Styles()->GetGroupParams(GridRecord(), GridRecord()->Level(), P);
  return RowsViewInfo()->CalculateRowHeightForFont(P.Font);
}

void TcxGridGroupRowViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  int Shift = GridRecord()->Level() * GridViewInfo()->LevelIndent();
  ALeftBound += Shift;
  if (AWidth >= 0) AWidth -= Shift;
  TcxCustomGridRowViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  FCellViewInfo->Calculate(Bounds.Left, Bounds.Top, Bounds.Width(), MainHeight());
}

void TcxGridGroupRowViewInfo::ResetCalculatedParams() {
  TcxCustomGridRowViewInfo::ResetCalculatedParams();
  if (FCellViewInfo) FCellViewInfo->ResetCalculatedParams();
}

void TcxGridGroupRowViewInfo::Offset(int DX, int DY) {
  TcxCustomGridRowViewInfo::Offset(DX, DY);
  FCellViewInfo->Offset(DX, DY);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridGroupRowPainter>(ACanvas, this);
}

// -- painters of records

void TcxCustomGridRecordPainter::PaintExpandButton() {
  TcxCustomGridRecordViewInfo* V = ViewInfo();
  V->GridView()->GetPainter()->DrawExpandBox(Canvas(), V->ExpandButtonBounds(), V->GridRecord()->Expanded(),
                                                     clDefault);
}

void TcxCustomGridRecordPainter::AfterPaint() {
  TcxCustomGridRecordViewInfo* V = ViewInfo();
  V->GridView()->Painter()->ExcludeFromBackground(V->Bounds);
  TcxCustomGridCellPainter::AfterPaint();
}

void TcxCustomGridRecordPainter::DrawFocusRect() {
  TcxCustomGridRecordViewInfo* V = ViewInfo();
  if (!V->DrawFocused() || !V->GetDrawRecordFocusRect()) return;
  V->GridView()->Painter()->DrawFocusRect(V->GetFocusRectBounds(), V->GetHideFocusRect(), Canvas());
}

void TcxCustomGridRowPainter::DrawFooters() {
  TcxCustomGridRowViewInfo* V = ViewInfo();
  if (TcxGridRowFootersViewInfo* Footers = V->FootersViewInfo()) Footers->Paint(Canvas());
}

void TcxCustomGridRowPainter::DrawLastHorzGridLine() {
  TcxCustomGridRowViewInfo* V = ViewInfo();
  Canvas()->SetBrushColor(V->GridViewInfo()->GetGridLineColor());
  Canvas()->FillRect(V->LastRowLineBounds());
}

void TcxCustomGridRowPainter::DrawSeparator() {
  TcxCustomGridRowViewInfo* V = ViewInfo();
  Canvas()->SetBrushColor(V->SeparatorColor());
  Canvas()->FillRect(V->SeparatorBounds());
}

void TcxCustomGridRowPainter::DrawIndents() {
  TcxCustomGridRowViewInfo* V = ViewInfo();
  for (int Level = 0; Level < V->GridRecord()->Level(); ++Level) DrawIndentPart(Level, V->LevelIndentBounds(Level));
}

void TcxCustomGridRowPainter::DrawIndentPart(int ALevel, const TRect& ABounds) {
  TcxCustomGridRowViewInfo* V = ViewInfo();
  TRect Body, RightLine, BottomLine;
  V->GetLevelIndentPieces(ALevel, ABounds, Body, RightLine, BottomLine);
  TcxGridTableView* View = V->GridView();
  if (TBitmap* Picture = View->BackgroundBitmaps()->GetBitmap(bbGroup))
    Canvas()->FillRect(Body, Picture);
  else {
    Canvas()->SetBrushColor(V->GridViewInfo()->GetGroupBackgroundColor(ALevel));
    Canvas()->FillRect(Body);
  }
  Canvas()->SetBrushColor(V->GridViewInfo()->GetGridLineColor());
  if (!IsRectEmpty(RightLine)) Canvas()->FillRect(RightLine);
  if (!IsRectEmpty(BottomLine)) Canvas()->FillRect(BottomLine);
}

void TcxCustomGridRowPainter::AfterPaint() {
  TcxCustomGridRowViewInfo* V = ViewInfo();
  TcxCustomGridPainter* ViewPainter = V->GridView()->Painter();
  for (int Level = 0; Level < V->GridRecord()->Level(); ++Level)
    ViewPainter->ExcludeFromBackground(V->LevelIndentBounds(Level));
  TcxCustomGridRecordPainter::AfterPaint();
}

void TcxCustomGridRowPainter::DoPaint() {
  DrawFooters();
  DrawIndents();
  if (ViewInfo()->HasSeparator()) DrawSeparator();
  if (ViewInfo()->HasLastRowLine()) DrawLastHorzGridLine();
  DrawFocusRect();
}

void TcxGridDataRowPainter::DoPaint() {
  TcxGridDataRowViewInfo* V = ViewInfo();
  if (GetShowCells())
    if (auto* TablePainter = dynamic_cast<TcxGridTablePainter*>(V->GridView()->Painter()))
      TablePainter->DrawRowCells(V, Canvas());
  if (V->PreviewCell()) V->PreviewCell()->Paint(Canvas());
  TcxCustomGridRowPainter::DoPaint();
}

void TcxGridNewItemRowPainter::DrawText() {
  TcxGridNewItemRowViewInfo* V = ViewInfo();
  TRect Main = V->CellsAreaBounds();
  // The row's picture is the rows' content picture; without one, its colour.
  TBitmap* Picture = V->GridView()->BackgroundBitmaps()->GetBitmap(bbContent);
  if (Picture && !Picture->Empty())
    Canvas()->FillRect(Main, Picture);
  else {
    Canvas()->SetBrushColor(V->Params.Color);
    Canvas()->FillRect(Main);
  }
  Canvas()->Brush()->SetStyle(bsClear);
  if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
  Canvas()->Font()->SetColor(V->Params.TextColor);
  TRect Text = Main;
  // Centred in the part of the view that is shown, whatever the horizontal scrolling.
  TRect Client = V->GridViewInfo()->ClientBounds();
  Text.Left = std::max(Text.Left, Client.Left);
  Text.Right = std::min(Text.Right, Client.Right);
  Canvas()->DrawText(V->Text, Text, cxtfHCenter | cxtfVCenter | cxtfSingleLine | cxtfEndEllipsis);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TcxGridNewItemRowPainter::DrawNewItemRowSeparator() {
  TcxGridNewItemRowViewInfo* V = ViewInfo();
  TcxCustomLookAndFeelPainterClass P = V->GridView()->GetPainter();
  TColor Color = V->GridView()->OptionsView()->NewItemRowSeparatorColor();
  if (Color == clGridDefault) Color = P->DefaultHeaderColor();
  TRect Separator = V->GetNewItemRowSeparatorBounds();
  P->DrawHeader(Canvas(), Separator, Separator, TcxHeaderNeighbors{}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop,
                false, false, String(), nullptr, P->DefaultHeaderTextColor(), Color);
}

void TcxGridNewItemRowPainter::DoPaint() {
  if (ViewInfo()->GetShowInfoText()) DrawText();
  DrawNewItemRowSeparator();
  TcxGridDataRowPainter::DoPaint();
}

// The row's picture, tiled, else its colour.
void TcxGridExpandButtonCellPainter::DrawContent() { DrawBackground(); }

void TcxGridExpandButtonCellPainter::DrawBorder(TcxBorder ASide) {
  TcxCustomGridCellPainter::DrawBorder(ASide);
  if (ASide != bRight) return;
  TcxCustomGridCellViewInfo* V = ViewInfo();
  const TRect Line = V->GetBorderBounds(bRight);
  Canvas()->SetBrushColor(V->Params.Color == clDefault ? clWindow : V->Params.Color);
  Canvas()->FillRect(Rect(Line.Left, V->Bounds.Top, Line.Right, Line.Top));
}

void TcxGridMasterDataRowPainter::DrawExpandButtonCell() { ViewInfo()->ExpandButtonCellViewInfo()->Paint(Canvas()); }

void TcxGridMasterDataRowPainter::DrawDetailsSite() { ViewInfo()->DetailsSite()->Paint(Canvas()); }

void TcxGridMasterDataRowPainter::DrawDetailsArea() { ViewInfo()->DetailsAreaViewInfo()->Paint(Canvas()); }

void TcxGridMasterDataRowPainter::DoPaint() {
  TcxGridMasterDataRowViewInfo* V = ViewInfo();
  DrawExpandButtonCell();
  if (V->GridRecord()->Expandable()) PaintExpandButton();
  if (V->DetailsSite()) {
    DrawDetailsSite();
    DrawDetailsArea();
  }
  TcxGridDataRowPainter::DoPaint();
}

void TcxGridGroupCellPainter::DrawContent() {
  TcxCustomGridCellViewInfo* V = ViewInfo();
  Canvas()->SetBrushColor(V->Params.Color);
  Canvas()->FillRect(V->Bounds, V->Params.Bitmap);
  Canvas()->Brush()->SetStyle(bsClear);
  if (V->Params.Font) Canvas()->SetFont(V->Params.Font);
  Canvas()->Font()->SetColor(V->Params.TextColor);
  Canvas()->DrawText(V->Text, V->GetTextAreaBounds(), cxtfLeft | cxtfVCenter | cxtfSingleLine);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TcxGridGroupCellPainter::DrawBorder(TcxBorder ASide) {
  TcxCustomGridCellPainter::DrawBorder(ASide);
  auto* V = static_cast<TcxGridGroupCellViewInfo*>(ViewInfo());
  if (ASide != bBottom || !V->GridRecord()->Expanded()) return;
  // Below the expand button the open group's rows go on in its indent: no line there.
  const TRect Line = V->GetBorderBounds(bBottom);
  const TRect Gap = Rect(V->Bounds.Left, Line.Top, Line.Left, Line.Bottom);
  if (IsRectEmpty(Gap)) return;
  TcxGridTableView* View = V->GridView();
  if (TBitmap* Picture = View->BackgroundBitmaps()->GetBitmap(bbGroup)) {
    Canvas()->FillRect(Gap, Picture);
    return;
  }
  TcxViewParams Group;
  View->Styles()->GetGroupParams(V->GridRecord(), V->GridRecord()->Level(), Group);
  Canvas()->SetBrushColor(Group.Color == clDefault ? clBtnFace : Group.Color);
  Canvas()->FillRect(Gap);
}

void TcxGridGroupRowPainter::DrawIndents() {
  TcxGridGroupRowViewInfo* V = ViewInfo();
  const TRect Part = V->GetSeparatorIndentPartBounds();
  if (!IsRectEmpty(Part)) DrawIndentPart(V->GridRecord()->Level(), Part);
  TcxCustomGridRowPainter::DrawIndents();
}

void TcxGridGroupRowPainter::DoPaint() {
  ViewInfo()->CellViewInfo()->Paint(Canvas());
  PaintExpandButton();
  TcxCustomGridRowPainter::DoPaint();
}

// -- the records and the rows

TcxCustomGridRecordsViewInfo::~TcxCustomGridRecordsViewInfo() = default;

bool TcxCustomGridRecordsViewInfo::GetAutoRecordHeight() {
  return FGridViewInfo->GridView()->OptionsView()->CellAutoHeight();
}

int TcxCustomGridRecordsViewInfo::GetRecordIndex(int AItemIndex) const {
  return FGridViewInfo->GridView()->Controller()->TopRecordIndex() + AItemIndex;
}

int TcxCustomGridRecordsViewInfo::GetItemIndex(int ARowIndex) const {
  const int Index = ARowIndex - FGridViewInfo->GridView()->Controller()->TopRecordIndex();
  return Index >= 0 && Index < Count() ? Index : -1;
}

int TcxCustomGridRecordsViewInfo::MaxCount() const {
  TcxGridTableView* View = FGridViewInfo->GridView();
  const int Top = View->Controller()->TopRecordIndex(), Records = View->ViewData()->RecordCount();
  if (Top == -1 || Records == 0) return 0;
  return std::max(0, Records - Top);
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetRealItem(TcxCustomGridRecord* ARecord) const {
  const int Index = ARecord ? GetItemIndex(ARecord->Index()) : -1;
  if (Index < 0) return nullptr;
  TcxCustomGridRecordViewInfo* Item = FItems[size_t(Index)].get();
  return Item->GridRecord() == ARecord ? Item : nullptr;
}

bool TcxCustomGridRecordsViewInfo::CanOffset(int ARecordDelta) const {
  return !FItems.empty() && std::abs(ARecordDelta) < Count();
}

TcxCustomGridHitTest* TcxCustomGridRecordsViewInfo::GetHitTest(TPoint P) {
  for (auto& Item : FItems)
    if (TcxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return nullptr;
}

void TcxCustomGridRecordsViewInfo::ControlFocusChanged() {
  for (auto& Item : FItems) Item->ControlFocusChanged();
}

void TcxCustomGridRecordsViewInfo::VisibilityChanged(bool AVisible) {
  for (auto& Item : FItems) Item->VisibilityChanged(AVisible);
}

std::unique_ptr<TcxCustomGridRecordsPainter> TcxCustomGridRecordsViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxCustomGridRecordsPainter>(ACanvas, this);
}

void TcxCustomGridRecordsViewInfo::Paint(TcxCanvas* ACanvas) { CreatePainter(ACanvas)->Paint(); }

void TcxCustomGridRecordsPainter::Paint() {
  for (int I = 0; I < FViewInfo->Count(); ++I)
    if (TcxCustomGridRecordViewInfo* Item = FViewInfo->GetItem(I); Item->Calculated) Item->Paint(FCanvas);
}

void TcxCustomGridRecordsViewInfo::OffsetByRecords(int ARecordDelta) {
  FPixelDelta = 0;
  if (ARecordDelta == 0) return;
  const int Delta = std::abs(ARecordDelta);
  if (ARecordDelta > 0) {
    // The first records leave at the top; the rest move up by their heights.
    FPixelDelta = GetItemPixelDelta(ARecordDelta);
    for (int I = 0; I < Delta; ++I) FreeItem(FItems[size_t(I)]);
    FItems.erase(FItems.begin(), FItems.begin() + Delta);
    for (int I = 0; I < Count(); ++I) OffsetItem(I, FPixelDelta);
  } else {
    // The last records leave at the bottom; the records above come in at the top and push
    // the others down by their heights.
    for (int I = Count() - Delta; I < Count(); ++I) FreeItem(FItems[size_t(I)]);
    FItems.resize(size_t(Count() - Delta));
    for (int I = 0; I < Delta; ++I) FItems.insert(FItems.begin() + I, nullptr);
    for (int I = 0; I < Delta; ++I) FItems[size_t(I)] = CreateItemViewInfo(GetRecordOfItem(I));
    for (int I = 0; I < Delta; ++I) PlaceItem(I);
    FPixelDelta = GetItemPixelDelta(ARecordDelta);
    for (int I = Delta; I < Count(); ++I) OffsetItem(I, FPixelDelta);
  }
  // Records that come in at the bottom are laid out, those pushed out below are freed.
  CalculateVisibleCount();
}

TcxGridRowsViewInfo::~TcxGridRowsViewInfo() {
  // The indicator's cells of the rows go with them.
  for (auto& Item : FItems) FreeItem(Item);
  FItems.clear();
}

TcxCustomGridRecordViewInfo* TcxGridTableViewInfo::FindRecordViewInfo(TcxCustomGridRecord* ARecord) const {
  return FRecordsViewInfo ? FRecordsViewInfo->FindRecord(ARecord) : nullptr;
}

TcxCustomGridRowViewInfo* TcxGridRowsViewInfo::FindRecord(TcxCustomGridRecord* ARecord) const {
  if (FNewItemRow && FNewItemRow->GridRecord() == ARecord) return FNewItemRow.get();
  for (auto& Row : FItems)
    if (Row->GridRecord() == ARecord) return static_cast<TcxCustomGridRowViewInfo*>(Row.get());
  return nullptr;
}

bool TcxGridRowsViewInfo::GetCanSizeRows() { return GridViewInfo()->GridView()->OptionsCustomize()->DataRowSizing; }

int TcxGridRowsViewInfo::CalculateDataRowHeight() {
  if (int H = GridViewInfo()->GridView()->OptionsView()->DataRowHeight()) return H;
  return CalculateContentRowHeight();
}

int TcxGridRowsViewInfo::CalculateContentRowHeight() {
  TcxGridTableView* View = GridViewInfo()->GridView();
  int H;
  TcxViewParams P;
  View->Styles()->GetViewParams(vsContent, nullptr, nullptr, P);
  TcxCanvas* Canvas = GridViewInfo()->Canvas();
  // The tallest editor of the visible columns, each in its own content font (a column's
  // content style may give it a larger one).
  H = 0;
  for (int I = 0; I < View->VisibleColumnCount(); ++I) {
    TcxGridColumn* Column = View->VisibleColumns(I);
    TcxViewParams ColumnParams;
    View->Styles()->GetContentParams(nullptr, Column, ColumnParams);
    TFont* Font = ColumnParams.Font ? ColumnParams.Font : P.Font ? P.Font : Canvas->Font();
    H = std::max(H, Column->CalculateDefaultCellHeight(Canvas, Font));
  }
  if (H == 0) H = Canvas->FontHeight(P.Font ? P.Font : Canvas->Font()) + 4;
  TcxGridLines Lines = View->OptionsView()->GridLines();
  if (Lines == glBoth || Lines == glHorizontal) H += GridViewInfo()->GetGridLineWidth();
  return H;
}

int TcxGridRowsViewInfo::CalculateGroupRowHeight() {
  TcxGridTableView* View = GridViewInfo()->GridView();
  if (int H = View->OptionsView()->GroupRowHeight()) return H;
  TcxViewParams P;
  View->Styles()->GetGroupParams(nullptr, 0, P);
  return CalculateRowHeightForFont(P.Font);
}

int TcxGridRowsViewInfo::CalculateRowHeightForFont(TFont* AFont) {
  TcxCanvas* Canvas = GridViewInfo()->Canvas();
  if (AFont) Canvas->SetFont(AFont);
  int H = std::max(Canvas->TextHeight("Qq"), GridViewInfo()->ExpandButtonSize()) + 4;
  TcxGridLines Lines = GridViewInfo()->GridView()->OptionsView()->GridLines();
  if (Lines == glBoth || Lines == glHorizontal) H += GridViewInfo()->GetGridLineWidth();
  return H;
}

std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> TcxGridRowsViewInfo::CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARow) {
  return std::make_unique<TcxGridDataRowCellsAreaViewInfo>(ARow);
}

std::unique_ptr<TcxCustomGridRecordViewInfo> TcxGridRowsViewInfo::CreateItemViewInfo(TcxCustomGridRecord* ARecord) {
  std::unique_ptr<TcxCustomGridRowViewInfo> Row;
  TClass Class = ARecord->GetViewInfoClass();
  if (ARecord->IsNewItemRecord())
    Row = std::make_unique<TcxGridNewItemRowViewInfo>(this, ARecord);
  else if (Class == TcxGridMasterDataRowViewInfo::StaticClass())
    Row = std::make_unique<TcxGridMasterDataRowViewInfo>(this, ARecord);
  else if (Class == TcxGridGroupRowViewInfo::StaticClass())
    Row = std::make_unique<TcxGridGroupRowViewInfo>(this, ARecord);
  else
    Row = std::make_unique<TcxGridDataRowViewInfo>(this, ARecord);
  if (GridViewInfo()->IndicatorViewInfo()->IsVisible())
    Row->IndicatorItem =
        static_cast<TcxGridIndicatorRowItemViewInfo*>(GridViewInfo()->IndicatorViewInfo()->AddRowItem(Row.get()));
  Row->CalculateParams();
  return Row;
}

void TcxGridRowsViewInfo::Calculate(const TRect& ARowsArea) {
  Bounds = ARowsArea;
  FDataRowHeight = CalculateDataRowHeight();
  FGroupRowHeight = CalculateGroupRowHeight();
  for (auto& Item : FItems) FreeItem(Item);
  FItems.clear();
  FNewItemRow.reset();
  FVisibleCount = 0;
  FPixelDelta = 0;
  TcxCustomGridTableViewData* Data = GridViewInfo()->GridView()->ViewData();
  FGeneration = Data->Generation();
  FRowWidth = GridViewInfo()->GetRowDataWidth() + GridViewInfo()->GroupIndent();
  // The new-item row keeps the top; the scrolled rows come below it.
  if (TcxCustomGridRecord* NewItem = Data->NewItemRecord()) {
    FNewItemRow.reset(static_cast<TcxGridNewItemRowViewInfo*>(CreateItemViewInfo(NewItem).release()));
    FNewItemRow->Calculate(ARowsArea.Left, ARowsArea.Top, FRowWidth, FNewItemRow->CalculateHeight());
  }
  CalculateVisibleCount();
}

TRect TcxGridRowsViewInfo::GetRowsAreaBounds() const {
  TRect R = Bounds;
  if (FNewItemRow) R.Top = FNewItemRow->Bounds.Bottom;
  return R;
}

int TcxGridRowsViewInfo::GetItemLeftBound(int AIndex) const {
  (void)AIndex;
  return Bounds.Left;
}

int TcxGridRowsViewInfo::GetItemTopBound(int AIndex) const {
  return AIndex == 0 ? GetRowsAreaBounds().Top : FItems.at(size_t(AIndex - 1))->Bounds.Bottom;
}

TcxCustomGridRecord* TcxGridRowsViewInfo::GetRecordOfItem(int AIndex) const {
  return GridViewInfo()->GridView()->ViewData()->Records(GetRecordIndex(AIndex));
}

void TcxGridRowsViewInfo::PlaceItem(int AIndex) {
  TcxCustomGridRowViewInfo* Row = Items(AIndex);
  int Top = GetItemTopBound(AIndex);
  Row->AvailableHeight = GetRowsAreaBounds().Bottom - Top;
  Row->Calculate(GetItemLeftBound(AIndex), Top, FRowWidth, Row->CalculateHeight());
}

void TcxGridRowsViewInfo::CalculateVisibleCount() {
  TcxGridTableView* View = GridViewInfo()->GridView();
  TcxCustomGridTableViewData* Data = View->ViewData();
  const int TopRecord = View->Controller()->TopRecordIndex();
  const int Bottom = GetRowsAreaBounds().Bottom;
  FVisibleCount = 0;
  int Shown = 0;
  // The top record is laid out even where the area has no room left: it is the page's one row.
  for (int Top = GetRowsAreaBounds().Top;
       TopRecord >= 0 && (Top < Bottom || Shown == 0) && TopRecord + Shown < Data->RecordCount();
       ++Shown) {
    if (Shown == Count()) {
      FItems.push_back(CreateItemViewInfo(Data->Records(TopRecord + Shown)));
      PlaceItem(Shown);
    }
    TcxCustomGridRowViewInfo* Row = Items(Shown);
    Top = Row->Bounds.Bottom;
    // A row whose details are cut off is shown, but not whole.
    if (Row->Bounds.Top + Row->GetLayoutHeight(true, Shown == 0) <= Bottom) ++FVisibleCount;
  }
  while (Count() > Shown) {
    FreeItem(FItems.back());
    FItems.pop_back();
  }
  if (FVisibleCount == 0 && !FItems.empty()) FVisibleCount = 1;
}

void TcxGridRowsViewInfo::FreeItem(std::unique_ptr<TcxCustomGridRecordViewInfo>& AItem) {
  if (!AItem) return;
  auto* Row = static_cast<TcxCustomGridRowViewInfo*>(AItem.get());
  if (Row->IndicatorItem) GridViewInfo()->IndicatorViewInfo()->RemoveRowItem(Row->IndicatorItem);
  AItem.reset();
}

bool TcxGridRowsViewInfo::ShowsRecord(const TcxCustomGridRecord* ARecord, bool AFully) const {
  // Rows laid out before the records were made anew name records that are gone.
  if (!ARecord || FGeneration != GridViewInfo()->GridView()->ViewData()->Generation()) return false;
  if (FNewItemRow && FNewItemRow->GridRecord() == ARecord) return true;
  // The rows run from the top record down; the fully visible ones come first.
  const size_t Shown = AFully ? std::min(FItems.size(), size_t(std::max(FVisibleCount, 0))) : FItems.size();
  for (size_t I = 0; I < Shown; ++I)
    if (FItems[I]->GridRecord() == ARecord) return true;
  return false;
}

bool TcxGridTableViewInfo::IsRecordOnScreen(const TcxCustomGridRecord* ARecord, bool AFully) const {
  return FRecordsViewInfo && FRecordsViewInfo->ShowsRecord(ARecord, AFully);
}

TcxCustomGridTableViewInfo::TRecordRecalculation TcxGridTableViewInfo::RecalculateRecord(
    TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TRect& AChanged) {
  if (!FRecordsViewInfo || !ARecord || IsCalculating()) return rrNotShown;
  TcxCustomGridRowViewInfo* Row = FRecordsViewInfo->NewItemRow();
  if (!Row || Row->GridRecord() != ARecord)
    Row = static_cast<TcxCustomGridRowViewInfo*>(FRecordsViewInfo->GetRealItem(ARecord));
  if (!Row) return rrNotShown;
  const TRect Old = Row->Bounds;
  // The record's values, and with them its looks, changed.
  Row->ResetCalculatedParams();
  const int Height = Row->CalculateHeight();
  if (Height != Old.Height()) return rrHeightChanged;
  Row->Calculate(Old.Left, Old.Top, Old.Width(), Height);
  Row->GetBoundsForItem(AItem, AChanged);
  // A row without a cell of the item (a group row, whose caption may show its value) is
  // repainted whole.
  if (!AItem || IsRectEmpty(AChanged)) {
    AChanged = Row->Bounds;
    // The whole record takes its indicator cell along: the mark there (arrow, pencil, star)
    // tells the record's state, which is what changed.
    if (Row->IndicatorItem && FIndicatorViewInfo && FIndicatorViewInfo->IsVisible())
      UnionRect(AChanged, AChanged, Row->IndicatorItem->Bounds);
  }
  return rrRecalculated;
}

bool TcxGridRowsViewInfo::CanOffset(int ARecordDelta) const {
  return TcxCustomGridRecordsViewInfo::CanOffset(ARecordDelta) &&
         FGeneration == GridViewInfo()->GridView()->ViewData()->Generation();
}

int TcxGridRowsViewInfo::GetItemPixelDelta(int ARecordDelta) const {
  int Result = 0;
  for (int I = 0; I < std::abs(ARecordDelta) && I < Count(); ++I) Result += FItems[size_t(I)]->Height();
  return ARecordDelta > 0 ? -Result : Result;
}

int TcxGridRowsViewInfo::GetFooterBestFitWidth(TcxGridColumn* AColumn) {
  int Result = 0;
  for (int R = 0; R < Count(); ++R) {
    if (TcxGridRowFootersViewInfo* Footers = Items(R)->FootersViewInfo())
      Result = std::max(Result, Footers->GetBestFitWidth(AColumn));
  }
  return Result;
}

void TcxGridRowsViewInfo::OffsetItem(int AIndex, int APixels) { FItems.at(size_t(AIndex))->Offset(0, APixels); }

void TcxGridRowsViewInfo::OffsetByPixels(int DX, int DY) {
  // The rows area starts where the rows do and ends at the client's right.
  Bounds.Left += DX;
  OffsetRect(Bounds, 0, DY);
  if (FNewItemRow) FNewItemRow->Offset(DX, 0);
  for (auto& Row : FItems) Row->Offset(DX, 0);
}

TcxCustomGridHitTest* TcxGridRowsViewInfo::GetHitTest(TPoint P) {
  if (TcxCustomGridHitTest* H = TcxCustomGridRecordsViewInfo::GetHitTest(P)) return H;
  return FNewItemRow ? FNewItemRow->GetHitTest(P) : nullptr;
}

void TcxGridRowsViewInfo::ControlFocusChanged() {
  TcxCustomGridRecordsViewInfo::ControlFocusChanged();
  if (FNewItemRow) FNewItemRow->ControlFocusChanged();
}

void TcxGridRowsViewInfo::VisibilityChanged(bool AVisible) {
  TcxCustomGridRecordsViewInfo::VisibilityChanged(AVisible);
  if (FNewItemRow) FNewItemRow->VisibilityChanged(AVisible);
}

std::unique_ptr<TcxCustomGridRecordsPainter> TcxGridRowsViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridRowsPainter>(ACanvas, this);
}

void TcxGridRowsPainter::Paint() {
  TcxCustomGridRecordsPainter::Paint();
  if (TcxGridNewItemRowViewInfo* NewItemRow = static_cast<TcxGridRowsViewInfo*>(ViewInfo())->NewItemRow())
    NewItemRow->Paint(Canvas());
}

void TcxGridTableViewInfoCacheItem::ForgetValues(bool APreserveMasterCache) {
  TcxCustomGridTableViewInfoCacheItem::ForgetValues(APreserveMasterCache);
  FPreviewHeightAssigned = false;
}

bool TcxGridDetailsSiteMeasures::HeightFor(int AMaxHeight, int& AHeight, int& ANormalHeight,
                                           bool& AFullyVisible) const {
  if (!HeightAssigned) return false;
  if (AMaxHeight != Room) {
    if (!FullyVisible) return false;
    if (Height > AMaxHeight) {
      // Less room than the whole detail needs: it gets the room and is cut off.
      AHeight = std::max(AMaxHeight, 0);
      ANormalHeight = std::max(NormalHeight, AHeight);
      AFullyVisible = false;
      return true;
    }
  }
  AHeight = Height;
  ANormalHeight = NormalHeight;
  AFullyVisible = FullyVisible;
  return true;
}

void TcxGridDetailsSiteMeasures::SetHeight(int AMaxHeight, int AHeight, int ANormalHeight, bool AFullyVisible) {
  HeightAssigned = true;
  Room = AMaxHeight;
  Height = AHeight;
  NormalHeight = ANormalHeight;
  FullyVisible = AFullyVisible;
}

TcxGridDetailsSiteMeasures& TcxGridMasterTableViewInfoCacheItem::DetailsSiteMeasures(TcxGridLevel* ALevel,
                                                                                       int AMaxWidth) {
  if (!FDetailsSite.IsFor(ALevel, AMaxWidth)) {
    FDetailsSite = TcxGridDetailsSiteMeasures();
    FDetailsSite.Level = ALevel;
    FDetailsSite.MaxWidth = AMaxWidth;
  }
  return FDetailsSite;
}

void TcxGridMasterTableViewInfoCacheItem::ForgetValues(bool APreserveMasterCache) {
  if (FForgetting) return;
  FForgetting = true;
  try {
    TcxGridTableViewInfoCacheItem::ForgetValues(APreserveMasterCache);
    FDetailsSite = TcxGridDetailsSiteMeasures();
    TcxCustomGridRecord* Record = GridRecord();
    if (TcxCustomGridView* Detail = Record && Record->IsMaster() ? Record->ShownDetailGridView() : nullptr)
      Detail->ViewInfoCache()->ForgetCachedSizes(APreserveMasterCache);
  } catch (...) {
    FForgetting = false;
    throw;
  }
  FForgetting = false;
}

std::unique_ptr<TcxCustomGridViewInfoCacheItem> TcxGridTableViewInfoCache::CreateItem(int AIndex) {
  if (GridView()->HasDetailLevels()) return std::make_unique<TcxGridMasterTableViewInfoCacheItem>(this, AIndex);
  return std::make_unique<TcxGridTableViewInfoCacheItem>(this, AIndex);
}


// ---------------------------------------------------------------- table view info

TcxGridTableViewInfo::TcxGridTableViewInfo(TcxCustomGridView* AGridView) : TcxCustomGridTableViewInfo(AGridView) {}

TcxGridTableViewInfo::~TcxGridTableViewInfo() { DestroyViewInfos(); }

TcxGridTableView* TcxGridTableViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridViewInfo::GridView());
}

void TcxGridTableViewInfo::CreateViewInfos() {
  // Each part joins the part list as it is made: this order is the stacking order.
  FGroupByBoxViewInfo = GetGroupByBoxViewInfoClass();
  FGroupByBoxViewInfo->AfterConstruction();
  FGroupByBoxViewInfo->CreateItems();
  FHeaderViewInfo = GetHeaderViewInfoClass();
  FHeaderViewInfo->AfterConstruction();
  FHeaderViewInfo->CreateItems();
  FFilterViewInfo = GetFilterViewInfoClass();
  FFilterViewInfo->AfterConstruction();
  FFooterViewInfo = GetFooterViewInfoClass();
  FFooterViewInfo->AfterConstruction();
  FFooterViewInfo->CreateItems();
  FIndicatorViewInfo = GetIndicatorViewInfoClass();
  FRecordsViewInfo = CreateRecordsViewInfo();
}

std::unique_ptr<TcxGridGroupByBoxViewInfo> TcxGridTableViewInfo::GetGroupByBoxViewInfoClass() {
  return std::make_unique<TcxGridGroupByBoxViewInfo>(this);
}

std::unique_ptr<TcxGridHeaderViewInfo> TcxGridTableViewInfo::GetHeaderViewInfoClass() {
  return std::make_unique<TcxGridHeaderViewInfo>(this);
}

std::unique_ptr<TcxGridHeaderViewInfoSpecific> TcxGridTableViewInfo::GetHeaderSpecificClass(TcxGridHeaderViewInfo* AHeader) {
  return std::make_unique<TcxGridHeaderViewInfoSpecific>(AHeader);
}

std::unique_ptr<TcxGridFilterViewInfo> TcxGridTableViewInfo::GetFilterViewInfoClass() {
  return std::make_unique<TcxGridFilterViewInfo>(this);
}

std::unique_ptr<TcxGridFooterViewInfo> TcxGridTableViewInfo::GetFooterViewInfoClass() {
  return std::make_unique<TcxGridFooterViewInfo>(this);
}

std::unique_ptr<TcxGridIndicatorViewInfo> TcxGridTableViewInfo::GetIndicatorViewInfoClass() {
  return std::make_unique<TcxGridIndicatorViewInfo>(this);
}

int TcxGridTableViewInfo::GetPartsTopHeight() const {
  int H = 0;
  for (TcxCustomGridPartViewInfo* Part : FParts)
    if (Part->GetPartAnchor() == partAtTop) H += Part->GetHeight();
  return H;
}

int TcxGridTableViewInfo::GetPartsBottomHeight() const {
  int H = 0;
  for (TcxCustomGridPartViewInfo* Part : FParts)
    if (Part->GetPartAnchor() == partAtBottom) H += Part->GetHeight();
  return H;
}

TRect TcxGridTableViewInfo::CalculateClientBounds() {
  TRect R = Bounds;
  R.Left += FIndicatorViewInfo->CalculateWidth();
  R.Top += GetPartsTopHeight();
  R.Bottom -= GetPartsBottomHeight();
  return R;
}

void TcxGridTableViewInfo::CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& ABounds) {
  ABounds = CalculateClientBounds();
  if (APart->GetScrollsHorizontally())
    ABounds.Left -= GridView()->Controller()->LeftPos();
  else if (APart->GetSpansViewWidth()) {
    ABounds.Left = Bounds.Left;
    ABounds.Right = Bounds.Right;
  }
  if (!APart->GetSpansViewWidth()) ABounds.Right = ABounds.Left + APart->CalculateWidth();
  // The parts made after this one lie between it and the rows.
  for (int I = PartCount() - 1; I >= 0; --I) {
    TcxCustomGridPartViewInfo* Part = Parts(I);
    if (Part->GetPartAnchor() == partAtTop)
      ABounds.Top -= Part->GetHeight();
    else
      ABounds.Bottom += Part->GetHeight();
    if (Part == APart) break;
  }
  if (APart->GetPartAnchor() == partAtTop)
    ABounds.Bottom = ABounds.Top + APart->GetHeight();
  else
    ABounds.Top = ABounds.Bottom - APart->GetHeight();
}

TColor TcxGridTableViewInfo::GetGroupBackgroundColor(int ALevel) {
  TcxViewParams Group;
  GridView()->Styles()->GetGroupParams(nullptr, ALevel, Group);
  return Group.Color == clDefault ? GridView()->GetPainter()->DefaultGroupColor() : Group.Color;
}

std::unique_ptr<TcxGridRowsViewInfo> TcxGridTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridRowsViewInfo>(this);
}

int TcxGridTableViewInfo::GetRowsHorzOffset() { return GridView()->Controller()->LeftPos(); }

int TcxGridTableViewInfo::ExpandButtonSize() { return GridView()->GetPainter()->ExpandBoxSize(); }

int TcxGridTableViewInfo::LevelIndent() { return ExpandButtonSize() + 2 * ExpandButtonOffset; }

int TcxGridTableViewInfo::GroupIndent() {
  // One indent per grouping level, and the expand column of master rows.
  int Levels = GridView()->DataController()->Groups()->GetLevelCount() + (GridView()->HasDetailLevels() ? 1 : 0);
  return Levels * LevelIndent();
}

void TcxGridTableViewInfo::GetHeight(const TSize& AMaxSize, int& AHeight, bool& AFullyVisible) {
  const int Width = AMaxSize.cx, MaxHeight = AMaxSize.cy;
  FIsInternalUse = true;
  try {
    MainCalculate(Rect(0, 0, Width, MaxHeight));
  } catch (...) {
    FIsInternalUse = false;
    throw;
  }
  FIsInternalUse = false;
  TcxGridRowsViewInfo* Rows = FRecordsViewInfo.get();
  if (!Rows) {
    AFullyVisible = true;
    AHeight = MaxHeight;
    return;
  }
  // A view wider than the width offered shows its horizontal bar below the rows, in room of
  // its own: measured without it, the bar would cover the last row. The site's own bar
  // shows what it showed at the site's width, not at this one: the room is worked out here.
  int Bar = 0;
  if (TcxGridSite* S = GetSite(); S && (S->ScrollBars() == ssHorizontal || S->ScrollBars() == ssBoth) &&
                                  !GridView()->OptionsView()->ColumnAutoWidth() &&
                                  FIndicatorViewInfo->CalculateWidth() + GroupIndent() + DataWidth() > Width)
    Bar = GetSystemMetrics(SM_CYHSCROLL);
  if (GridView()->ViewData()->RecordCount() == 0) {
    // Without rows the view keeps the room of one below its parts (and its new-item row).
    AFullyVisible = true;
    AHeight = MaxHeight - (Rows->Bounds.Bottom - Rows->GetRowsAreaBounds().Top) + Rows->DataRowHeight() + Bar;
    return;
  }
  int Bottom = Rows->Count() > 0 ? Rows->Items(Rows->Count() - 1)->Bounds.Bottom : Rows->GetRowsAreaBounds().Top;
  TcxGridTableController* Controller = GridView()->Controller();
  int Top = Controller->TopRecordIndex();
  int Missing = GridView()->ViewData()->RecordCount() - Top - Rows->Count();
  // Whole when every record from the top one on is laid out whole, and, for a master, the
  // details of its last row are not cut off either: a detail one level further down that
  // does not fit leaves this one short too, so its own master keeps a position to scroll to.
  // A page always counts its top row, cut or not: a single row that does not fit is no
  // whole detail.
  AFullyVisible = Rows->Count() == 0 ||
                  (GridView()->ViewData()->RecordCount() - Top == Rows->VisibleCount() &&
                   Bottom <= Rows->Bounds.Bottom && !Controller->NeedsExtraScrollPosition(true));
  // Taller than offered: the rows not laid out count with the data row height.
  AHeight = MaxHeight - (Rows->Bounds.Bottom - Bottom) + std::max(Missing, 0) * Rows->DataRowHeight() + Bar;
}

void TcxGridTableViewInfo::GetWidth(int AMaxWidth, int& AWidth) {
  if (GridView()->OptionsView()->ColumnAutoWidth()) {
    AWidth = AMaxWidth;
    return;
  }
  if (!FHeaderViewInfo) {
    // Never laid out yet: measured once at the width offered, off the screen.
    bool Fully = true;
    int Height = 0;
    GetHeight(TSize{AMaxWidth, Screen->Height()}, Height, Fully);
  }
  if (!FHeaderViewInfo) {
    AWidth = AMaxWidth;
    return;
  }
  AWidth = FIndicatorViewInfo->CalculateWidth() + GroupIndent() + DataWidth();
  // The vertical bar while it shows, and no more than offered.
  TcxCustomGridViewInfo::GetWidth(AMaxWidth, AWidth);
}

void TcxGridTableViewInfo::ControlFocusChanged() {
  if (FRecordsViewInfo) FRecordsViewInfo->ControlFocusChanged();
}

void TcxGridTableViewInfo::RecreateViewInfos() {
  if (IsCalculating()) return;
  DestroyViewInfos();
  CreateViewInfos();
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
  return C == clGridDefault ? GridView()->GetPainter()->DefaultGridLineColor() : C;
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

int TcxGridTableViewInfo::GetNonRecordsAreaHeight(bool AWithScrollBar) {
  TcxGridDataRowViewInfo* NewItemRow = FRecordsViewInfo ? FRecordsViewInfo->NewItemRow() : nullptr;
  int Bar = 0;
  if (TcxGridSite* S = GetSite(); AWithScrollBar && S && S->IsHScrollBarVisible()) Bar = GetSystemMetrics(SM_CYHSCROLL);
  // Measured anew: asked also before the parts are laid out.
  int Parts = 0;
  for (TcxCustomGridPartViewInfo* Part : FParts) Parts += Part->CalculateHeight();
  return Bar + (NewItemRow ? NewItemRow->Height() : 0) + Parts;
}

int TcxGridTableViewInfo::GetFittingDetailHeight(int AHeight, int AExtra) {
  const int RowHeight = FRecordsViewInfo ? FRecordsViewInfo->DataRowHeight() : 0;
  const int Parts = GetNonRecordsAreaHeight(true);
  if (RowHeight <= 0) return AHeight;
  int Rows = std::max((AHeight - Parts) / RowHeight, 1);
  Rows = std::min(Rows, GridView()->ViewData()->RecordCount() + AExtra);
  return Parts + Rows * RowHeight;
}

int TcxGridTableViewInfo::GetHeightForRecordCount(int ACount) {
  const int RowHeight = FRecordsViewInfo ? FRecordsViewInfo->DataRowHeight() : 0;
  return GetNonRecordsAreaHeight(true) + ACount * RowHeight;
}

int TcxGridTableViewInfo::GetPageRecordCount() {
  int RowHeight = FRecordsViewInfo ? FRecordsViewInfo->DataRowHeight() : 0;
  if (RowHeight <= 0) return 0;
  return (Bounds.Height() - GetNonRecordsAreaHeight()) / (RowHeight + GridView()->OptionsView()->RowSeparatorWidth());
}

void TcxGridTableViewInfo::Calculate() {
  // A part that fails (a style or text event that raises) must not leave the view without
  // rows: they and the navigator are laid out in any case, then the failure goes on up.
  std::exception_ptr Failure;
  try {
    DestroyViewInfos();
    CreateViewInfos();
    FClientBounds = CalculateClientBounds();
    // Automatic widths come first: a wrapped caption is as high as the width it is given.
    FHeaderViewInfo->ApplyAutoWidths();
    GridView()->Controller()->SetLeftPos(GridView()->Controller()->LeftPos());  // the columns may have narrowed
    CalculateParts();
    // The indicator runs from the header's top down to the filter box.
    const int Top = FClientBounds.Top - FHeaderViewInfo->GetHeight();
    const int IndicatorWidth = FIndicatorViewInfo->CalculateWidth();
    FIndicatorViewInfo->Calculate(Bounds.Left, Top, IndicatorWidth, Bounds.Bottom - FFilterViewInfo->GetHeight() - Top);
    FIndicatorViewInfo->CalculateHeader(Top, FHeaderViewInfo->GetHeight());
    if (FFooterViewInfo->GetHeight() > 0 && FIndicatorViewInfo->IsVisible())
      FIndicatorViewInfo->CalculateFooter(FClientBounds.Bottom, FFooterViewInfo->GetHeight());
  } catch (...) {
    Failure = std::current_exception();
    if (!FRecordsViewInfo) throw;
    FClientBounds = CalculateClientBounds();
  }
  CalculateRowsAndNavigator();
  if (Failure) std::rethrow_exception(Failure);
}

void TcxGridTableViewInfo::CalculateRowsAndNavigator() {
  // The rows start left of the client area by the scroll position; the client area ends
  // where the parts below the rows begin: in-place editors and hints are clipped there.
  TRect RowsArea = FClientBounds;
  RowsArea.Left = FClientBounds.Left - GetRowsHorzOffset();
  FRecordsViewInfo->Calculate(RowsArea);
  CalculateNavigator();
  // Another row height fits another number of rows on a screen: the record window of grid
  // mode is sized again.
  if (FRecordsViewInfo->DataRowHeight() != FSavedDataRowHeight) {
    FSavedDataRowHeight = FRecordsViewInfo->DataRowHeight();
    GridView()->Controller()->CheckGridModeBufferCount();
  }
}

void TcxGridTableViewInfo::CalculateParts() {
  // A part not laid out yet counts with no height: the client area grows around each part
  // as it is laid out.
  for (int I = 0; I < PartCount(); ++I) {
    Parts(I)->CalculatePart();
    FClientBounds = CalculateClientBounds();
  }
}

int TcxGridTableViewInfo::GetGridModeBufferCount() {
  int H = FRecordsViewInfo ? FRecordsViewInfo->DataRowHeight() : 0;
  if (H <= 0) {
    GridView()->Controller()->CheckGridModeBufferCount();
    return 0;
  }
  return Screen->Height() / H + 2;
}

TcxCustomGridHitTest* TcxGridTableViewInfo::GetHitTest(int X, int Y) {
  TPoint P{X, Y};
  if (TcxGridSite* S = GetSite(); S && S->HandleAllocated() && GridView()->Controller()->IsPointOverCustomizationForm(S->ClientToScreen(P))) {
    auto* H = GridHitTests().Instance<TcxGridCustomozationFormHitTest>(P);
    H->GridView = GridView();
    return H;
  }
  if (FIndicatorViewInfo && PtInRect(Bounds, P)) {
    // The indicator first: the header and the footer scrolled sideways reach under it.
    if (TcxCustomGridHitTest* H = FIndicatorViewInfo->GetHitTest(P)) return H;
    for (TcxCustomGridPartViewInfo* Part : FParts)
      if (TcxCustomGridHitTest* H = Part->GetHitTest(P)) return H;
    if (TcxCustomGridHitTest* H = FRecordsViewInfo->GetHitTest(P)) return H;
  }
  return TcxCustomGridTableViewInfo::GetHitTest(X, Y);
}

bool TcxGridTableViewInfo::CanOffset(int ARecordDelta, int DX, int DY) {
  return FRecordsViewInfo && IsLayoutOfSite() && TcxCustomGridTableViewInfo::CanOffset(ARecordDelta, DX, DY);
}

bool TcxGridTableViewInfo::CanOffsetByRecords(int ARecordDelta) {
  return FRecordsViewInfo && FRecordsViewInfo->CanOffset(ARecordDelta);
}

void TcxGridTableViewInfo::OffsetByRecords(int ARecordDelta) { FRecordsViewInfo->OffsetByRecords(ARecordDelta); }

void TcxGridTableViewInfo::OffsetByPixels(int DX, int DY) {
  for (TcxCustomGridPartViewInfo* Part : FParts)
    if (Part->GetScrollsHorizontally()) Part->Offset(DX, 0);
  FRecordsViewInfo->OffsetByPixels(DX, DY);
}

TRect TcxGridTableViewInfo::GetScrollableAreaBoundsHorz() {
  TRect R = FClientBounds;
  if (!FRecordsViewInfo) return R;
  R.Top -= FHeaderViewInfo->Height();
  R.Bottom = FRecordsViewInfo->Bounds.Bottom + FFooterViewInfo->Height();
  return R;
}

TRect TcxGridTableViewInfo::GetScrollableAreaBoundsVert() {
  TRect R = FClientBounds;
  if (!FRecordsViewInfo) return R;
  R.Left = Bounds.Left;
  R.Top = FRecordsViewInfo->GetRowsAreaBounds().Top;
  R.Bottom = FRecordsViewInfo->Bounds.Bottom;
  return R;
}

void TcxGridTableViewInfo::GetVertScrollRects(int ADistance, TRect& AExposed, TRect& AMoved) {
  AMoved = GetScrollableAreaBoundsVert();
  AExposed = AMoved;
  TcxGridRowsViewInfo* Rows = FRecordsViewInfo.get();
  if (ADistance < 0) {
    AMoved.Top -= ADistance;
    // The rows laid out anew below the last-but-one fully visible row are painted.
    if (Rows->VisibleCount() > 1) AMoved.Bottom = Rows->Items(Rows->VisibleCount() - 2)->Bounds.Bottom;
    AExposed.Top = AMoved.Bottom + ADistance;
  } else {
    AMoved.Bottom -= ADistance;
    if (Rows->Count() > 1) AMoved.Top = Rows->Items(1)->Bounds.Top;
    AExposed.Bottom = AMoved.Top + ADistance;
  }
}

void TcxGridTableViewInfo::GetHorzScrollRects(int ADistance, TRect& AExposed, TRect& AMoved) {
  AMoved = GetScrollableAreaBoundsHorz();
  AExposed = AMoved;
  if (ADistance < 0) {
    AMoved.Left -= ADistance;
    AExposed.Left = AMoved.Right + ADistance;
  } else {
    AMoved.Right -= ADistance;
    AExposed.Right = AMoved.Left + ADistance;
  }
}

// ---------------------------------------------------------------- painter

TcxGridTableViewInfo* TcxGridTablePainter::ViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TcxCustomGridPainter::ViewInfo());
}

void TcxGridTablePainter::PaintContent() {
  if (!ViewInfo()->HeaderViewInfo()) return;
  // The parts take themselves out of the clip region as they are painted, and the rows out
  // of the background region, so that neither what follows nor the background that comes
  // last paints over them.
  // The parts first, from the outside in, then the rows.
  DrawGroupByBox();
  DrawFilterBar();
  DrawIndicator();
  // Scrolled sideways the headers start left of the rows: they stay out of the indicator's
  // column, painted before them.
  const TRect View = ViewInfo()->Bounds;
  PaintClipped(Rect(ViewInfo()->ClientBounds().Left, View.Top, View.Right, View.Bottom), [this] { DrawHeader(); });
  DrawFooter();
  DrawRecords();
  DrawNavigator();
}

bool TcxGridTablePainter::CanScroll(int ARecordDelta, int DX, int DY) {
  if (!TcxCustomGridTablePainter::CanScroll(ARecordDelta, DX, DY)) return false;
  auto* View = static_cast<TcxGridTableView*>(GridView());
  TcxGridTableBackgroundBitmaps* Bitmaps = View->BackgroundBitmaps();
  if (Bitmaps->GetBitmap(bbGroup) || Bitmaps->GetBitmap(bbFooter)) return false;
  if (ARecordDelta == 0)
    return !View->HasDetailLevels() && !Bitmaps->GetBitmap(bbHeader) &&
           !(View->OptionsView()->NewItemRow() && !View->OptionsView()->NewItemRowInfoText().empty());
  return true;
}

void TcxGridTablePainter::ScrollRecords(int ARecordDelta) {
  (void)ARecordDelta;
  TRect Exposed, Moved;
  const int DY = ViewInfo()->RecordsViewInfo()->PixelDelta();
  ViewInfo()->GetVertScrollRects(DY, Exposed, Moved);
  HWND Wnd = Site()->Handle();
  ScrollWindowEx(Wnd, 0, DY, &Moved, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  ::InvalidateRect(Wnd, &Exposed, true);
  UpdateRowsUnderMouse(0, DY);
}

void TcxGridTablePainter::ScrollHorizontally(int DX, int DY) {
  (void)DY;
  TRect Exposed, Moved;
  ViewInfo()->GetHorzScrollRects(DX, Exposed, Moved);
  HWND Wnd = Site()->Handle();
  ScrollWindowEx(Wnd, DX, 0, &Moved, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  ::InvalidateRect(Wnd, &Exposed, true);
  UpdateRowsUnderMouse(DX, 0);
  Site()->Update();
}

void TcxGridTablePainter::DrawHeader() {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  if (Header->IsVisible()) Header->Paint(Canvas());
}

void TcxGridTablePainter::DrawIndicator() {
  TcxGridIndicatorViewInfo* Indicator = ViewInfo()->IndicatorViewInfo();
  if (Indicator->IsVisible()) Indicator->Paint(Canvas());
}

void TcxGridTablePainter::DrawRecords() {
  TcxGridRowsViewInfo* Rows = ViewInfo()->RecordsViewInfo();
  // The rows stay inside their area: scrolled sideways they start left of it, and the last
  // one may reach below it.
  PaintClipped(Rect(ViewInfo()->ClientBounds().Left, ViewInfo()->Bounds.Top, ViewInfo()->Bounds.Right, Rows->Bounds.Bottom),
               [&] { Rows->Paint(Canvas()); });
}

void TcxGridTablePainter::PaintClipped(const TRect& R, const std::function<void()>& APaint) {
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  Canvas()->IntersectClipRect(R);
  try {
    APaint();
  } catch (...) {
    Canvas()->SetClipRegion(*Saved, rcmCopy);
    throw;
  }
  // The parts painted in R stay out of the clip: the background painted last leaves them
  // alone.
  RestoreClipKeepingExclusions(Canvas(), *Saved, R);
}

void TcxGridTablePainter::DrawRowCells(TcxGridDataRowViewInfo* ARow, TcxCanvas* ACanvas) {
  for (int C = 0; C < ARow->CellCount(); ++C) ARow->Cells(C)->Paint(ACanvas);
  if (TcxGridDataRowCellsAreaViewInfo* Area = ARow->CellsAreaViewInfo()) Area->Paint(ACanvas);
}

void TcxGridTablePainter::DrawFilterBar() {
  TcxGridFilterViewInfo* Filter = ViewInfo()->FilterViewInfo();
  if (Filter->IsVisible()) Filter->Paint(Canvas());
}

void TcxGridTablePainter::DrawGroupByBox() {
  TcxGridGroupByBoxViewInfo* Box = ViewInfo()->GroupByBoxViewInfo();
  if (Box->IsVisible()) Box->Paint(Canvas());
}

void TcxGridTablePainter::DrawFooter() {
  TcxGridFooterViewInfo* Footer = ViewInfo()->FooterViewInfo();
  if (!Footer->IsVisible()) return;
  // Scrolled sideways the footer starts left of the rows: it stays out of the indicator's
  // column, as the header does under the indicator's header cell.
  PaintClipped(Rect(ViewInfo()->ClientBounds().Left, Footer->Bounds.Top, ViewInfo()->Bounds.Right, Footer->Bounds.Bottom),
               [this, Footer] { Footer->Paint(Canvas()); });
}

// ---------------------------------------------------------------- controller

TcxGridTableView* TcxGridTableController::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableController::GridView());
}

TcxGridTableViewInfo* TcxGridTableController::ViewInfo() const { return GridView()->ViewInfo(); }

TcxGridColumn* TcxGridTableController::FocusedColumn() const { return dynamic_cast<TcxGridColumn*>(FocusedItem()); }

// The header and group-by box cells of the column that was marked and of the one marked now
// (the columns are only compared: the one that was marked may be gone).
void TcxGridTableController::InvalidateHeaderCells(TcxGridTableViewInfo* Info, TcxGridColumn* Previous,
                                                   TcxGridColumnContainerKind PreviousKind, TcxGridColumn* Current,
                                                   TcxGridColumnContainerKind Kind) {
  auto Repaint = [&](TcxGridColumnHeaderViewInfo* ACell) {
    if ((ACell->Column() == Previous && ACell->ContainerKind() == PreviousKind) ||
        (ACell->Column() == Current && ACell->ContainerKind() == Kind))
      ACell->Invalidate();
  };
  if (TcxGridHeaderViewInfo* Header = Info->HeaderViewInfo())
    for (int I = 0; I < Header->Count(); ++I) Repaint(Header->Items(I));
  if (TcxGridGroupByBoxViewInfo* Box = Info->GroupByBoxViewInfo())
    for (int I = 0; I < Box->Count(); ++I) Repaint(Box->Items(I));
}

void TcxGridTableController::SetHotColumn(TcxGridColumn* Value, TcxGridColumnContainerKind AKind) {
  if (!Value) AKind = cckNone;
  if (FHotColumn == Value && FHotColumnKind == AKind) return;
  // The columns are only compared: the one that was hot may be gone already.
  TcxGridColumn* Previous = FHotColumn;
  const TcxGridColumnContainerKind PreviousKind = FHotColumnKind;
  FHotColumn = Value;
  FHotColumnKind = AKind;
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Info) return;
  InvalidateHeaderCells(Info, Previous, PreviousKind, Value, AKind);
}

void TcxGridTableController::SetHotFilterButton(TcxGridColumn* AColumn, TcxGridColumnContainerKind AKind) {
  if (FHotFilterButtonColumn == AColumn && FHotFilterButtonKind == AKind) return;
  TcxGridColumn* Previous = FHotFilterButtonColumn;  // compared only: it may be gone
  const TcxGridColumnContainerKind PreviousKind = FHotFilterButtonKind;
  FHotFilterButtonColumn = AColumn;
  FHotFilterButtonKind = AColumn ? AKind : cckNone;
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Info) return;
  InvalidateHeaderCells(Info, Previous, PreviousKind, AColumn, AKind);
}

void TcxGridTableController::ColumnRemoved(TcxCustomGridTableItem* AColumn) {
  auto Is = [AColumn](TcxGridColumn* C) { return C && static_cast<TcxCustomGridTableItem*>(C) == AColumn; };
  if (Is(FPressedColumn)) SetPressedColumn(nullptr);
  if (Is(FHotColumn)) SetHotColumn(nullptr);
  if (Is(FHotFilterButtonColumn)) SetHotFilterButton(nullptr, cckNone);
  if (Is(FPressedCellColumn)) FPressedCellColumn = nullptr;
}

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

bool TcxGridTableController::NeedsExtraScrollPosition(bool AForce) {
  if (!GridView()->HasDetailLevels()) return false;
  TcxGridRowsViewInfo* Rows = ViewInfo()->RecordsViewInfo();
  if (!Rows || Rows->Count() == 0 || (!AForce && Rows->Count() < 2)) return false;
  if (TopRecordIndex() != ViewData()->RecordCount() - VisibleRecordCount()) return false;
  // Only what the last layout measured: its records may be gone since (a data change is
  // applied before the next layout).
  TcxCustomGridRowViewInfo* Last = Rows->Items(Rows->Count() - 1);
  return Last->DetailsSite() && !Last->DetailsSite()->FullyVisible();
}

int TcxGridTableController::GetVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown) {
  const int Count = ViewData()->RecordCount();
  if (AFirstRecordIndex < 0 || AFirstRecordIndex >= Count) return 0;
  const int Remaining = ACalculateDown ? Count - AFirstRecordIndex : AFirstRecordIndex + 1;
  const int Page = GridView()->IsEqualHeightRecords() ? ViewInfo()->GetPageRecordCount() : 0;
  if (Page > 0) return std::min(Page, Remaining);
  TcxGridRowsViewInfo* Rows = ViewInfo()->RecordsViewInfo();
  const int Room = Rows ? Rows->GetRowsAreaBounds().Height() : 0;
  if (Room <= 0) return TcxCustomGridTableController::GetVisibleRecordCount(AFirstRecordIndex, ACalculateDown);
  int Fit = 0;
  for (int Used = 0; Fit < Remaining; ++Fit) {
    TcxCustomGridRecord* Record = ViewData()->Records(ACalculateDown ? AFirstRecordIndex + Fit : AFirstRecordIndex - Fit);
    // Measured as the rows view info measures a row it lays out (group footers, preview,
    // cell auto height, separators, the last row's line and an open master row's details
    // in the room left to them included).
    std::unique_ptr<TcxCustomGridRecordViewInfo> Made = Rows->CreateItemViewInfo(Record);
    auto& Row = static_cast<TcxCustomGridRowViewInfo&>(*Made);
    Row.AvailableHeight = Room - Used;
    Row.CalculateParams();
    Row.Bounds = Rect(0, 0, 0, Row.CalculateHeight());
    Used += std::min(Row.GetLayoutHeight(ACalculateDown, Fit == 0), Room + 1);
    const bool HadDetails = Row.DetailsSite() != nullptr;
    Rows->FreeRowViewInfo(Made);
    if (HadDetails) RestoreDetailLayout(Record);
    if (Used > Room) break;
  }
  return std::max(1, Fit);
}

void TcxGridTableController::RestoreDetailLayout(TcxCustomGridRecord* ARecord) {
  // Measuring the details laid the detail view out for the measure: it goes back to its
  // window.
  TcxCustomGridView* Detail = ARecord->ActiveDetailGridView();
  TcxGridSite* Site = Detail ? Detail->GetSite() : nullptr;
  if (!Site || !Site->Visible()) return;
  TRect Client = Site->GetClientBounds();
  if (!IsRectEmpty(Client)) Detail->ViewInfo()->MainCalculate(Client);
}

int TcxGridTableController::GetMaxTopRecordIndex() {
  const int Count = ViewData()->RecordCount();
  const int Max = Count > 0 ? std::max(0, Count - GetVisibleRecordCount(Count - 1, false)) : 0;
  return Max + (NeedsExtraScrollPosition(false) ? 1 : 0);
}

void TcxGridTableController::CheckTopRecordIndexAgain() {
  TcxCustomGridTableController::CheckTopRecordIndexAgain();
  SetLeftPos(FLeftPos);
}

int TcxGridTableController::GetScrollBarRecordCount() {
  return TcxCustomGridTableController::GetScrollBarRecordCount() + (NeedsExtraScrollPosition(false) ? 1 : 0);
}

int TcxGridTableController::MaxLeftPos() {
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Info->HeaderViewInfo() || GridView()->OptionsView()->ColumnAutoWidth()) return 0;
  return std::max(0, Info->GetScrollableWidth() - Info->ClientBounds().Width());
}

void TcxGridTableController::SetLeftPos(int Value) {
  TcxGridTableViewInfo* Info = ViewInfo();
  Value = std::clamp(Value, 0, MaxLeftPos());
  if (FLeftPos == Value) return;
  const int Distance = FLeftPos - Value;
  FLeftPos = Value;
  // A layout being made takes the position as it stands.
  if (!Info->IsCalculating()) {
    if (GridView()->CanScrollContentHorizontally())
      GridView()->ScrollContent(0, Distance, 0);
    else
      LeftPosChanged();
  }
  GridView()->DoLeftPosChanged();
}

void TcxGridTableController::LeftPosChanged() { GridView()->LayoutChanged(); }

// A master view whose last rows' details do not fit yet keeps one more position to scroll.
bool TcxGridTableController::AreAllRecordsShown() {
  return TcxCustomGridTableController::AreAllRecordsShown() && !NeedsExtraScrollPosition(false);
}

void TcxGridTableController::CalcScrollBarsParameters() {
  TcxCustomGridTableController::CalcScrollBarsParameters();
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Site() || !Info->HeaderViewInfo()) return;
  int DataWidth = Info->GetScrollableWidth();
  // With the navigator beside it the bar stays, disabled when there is nothing to scroll.
  const bool Hideable = CanHideHorzScrollBar();
  Site()->SetScrollBarInfo(sbHorizontal, 0, DataWidth - 1, 10, std::max(1, Info->ClientBounds().Width()), FLeftPos,
                           !GridView()->OptionsView()->ColumnAutoWidth() || !Hideable, Hideable);
}

void TcxGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind == sbVertical) {
    TcxCustomGridTableController::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  int Page = std::max(1, ViewInfo()->ClientBounds().Width());
  switch (AScrollCode) {
    case scLineUp: SetLeftPos(FLeftPos - HorzScrollStep); break;
    case scLineDown: SetLeftPos(FLeftPos + HorzScrollStep); break;
    case scPageUp: SetLeftPos(FLeftPos - Page); break;
    case scPageDown: SetLeftPos(FLeftPos + Page); break;
    // The columns follow the thumb as it moves; letting it go changes nothing more.
    case scTrack: SetLeftPos(AScrollPos); break;
    default: break;
  }
  AScrollPos = FLeftPos;
}

bool TcxGridTableController::GetPullFocusingDirection(int X, int Y, bool& AForward) {
  (void)X;
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Info || !Info->RecordsViewInfo()) return false;
  const TRect Rows = Info->RecordsViewInfo()->Bounds;
  if (Y >= Rows.Top && Y < Rows.Bottom) return false;
  AForward = Y >= Rows.Bottom;
  return true;
}

void TcxGridTableController::ScrollPageDown() {
  const int Top = TopRecordIndex();
  if (Top == -1) return;
  const int Visible = std::max(1, VisibleRecordCount());
  SetTopRecordIndex(Visible == 1 ? Top + 1 : Top + Visible - 1);
}

void TcxGridTableController::ScrollPageUp() {
  const int Top = TopRecordIndex();
  if (Top == -1) return;
  const int Visible = std::max(1, VisibleRecordCount());
  const bool GridMode = DataController()->IsGridMode();
  int Step;
  if (Top == 0) {
    if (!GridMode) return;
    Step = Visible;
  } else {
    Step = GetVisibleRecordCount(Top, false);
    if (GridMode && Step == Top + 1 && Step < Visible) Step = Visible;
  }
  SetTopRecordIndex(Step == 1 ? Top - 1 : Top - Step + 1);
}

void TcxGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    // A row with cells under cell selection moves its focused cell; where no cell lies
    // further that way a group or master row opens or closes; anything else scrolls the
    // columns sideways.
    const bool Forward = Key == VK_RIGHT;
    TcxCustomGridRecord* Record = FocusedRecord();
    if (Record && Record->IsData() && GridView()->OptionsSelection()->CellSelect() && FocusNextCell(Forward, true)) {
      Key = 0;
      return;
    }
    if (Record && Record->Expandable() && Forward != Record->Expanded()) {
      TcxCustomGridTableController::DoKeyDown(Key, Shift);
      return;
    }
    SetLeftPos(FLeftPos + (Forward ? HorzScrollStep : -HorzScrollStep));
    Key = 0;
    return;
  }
  TcxCustomGridTableController::DoKeyDown(Key, Shift);
}

bool TcxGridTableController::IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) {
  return TcxCustomGridTableController::IsMultiSelectKey(AKey, AShift, AFocusedRecordChanged) || AKey == VK_UP ||
         AKey == VK_DOWN || ((AKey == VK_HOME || AKey == VK_END) && !HomeEndMoveAlongCells());
}

void TcxGridTableController::MakeItemVisible(TcxCustomGridTableItem* AItem) {
  auto* Column = dynamic_cast<TcxGridColumn*>(AItem);
  auto FindCell = [this, Column]() -> TcxGridColumnHeaderViewInfo* {
    TcxGridHeaderViewInfo* Header = ViewInfo() ? ViewInfo()->HeaderViewInfo() : nullptr;
    return Header ? Header->FindItem(Column) : nullptr;
  };
  if (!Column || Column->VisibleIndex() < 0 || !FindCell()) return;
  MakeFocusedRecordVisible();
  if (!Column->HidesClippedEdit()) return;
  // Taken after the record came into sight: that may have laid the view out anew.
  TcxGridColumnHeaderViewInfo* Cell = FindCell();
  if (!Cell) return;
  const TRect Area = ViewInfo()->GetScrollableAreaBoundsHorz();
  int Left = Cell->Bounds.Left;
  const int Right = Cell->Bounds.Right;
  if (Right - Left < Area.Width()) {
    if (Right > Area.Right) {
      const int Before = FLeftPos;
      SetLeftPos(Before + Right - Area.Right);
      // The header moved by what the position really changed.
      Left -= FLeftPos - Before;
    }
    if (Left >= Area.Left) return;
  }
  SetLeftPos(FLeftPos - (Area.Left - Left));
}

TcxGridTableController::~TcxGridTableController() { FFilterPopup.reset(); }

TcxGridFilterPopup* TcxGridTableController::FilterPopup() {
  if (!FFilterPopup) {
    FFilterPopup = CreateFilterPopup();
    FFilterPopup->AfterConstruction();
  }
  return FFilterPopup.get();
}

std::unique_ptr<TcxGridFilterPopup> TcxGridTableController::CreateFilterPopup() {
  return std::make_unique<TcxGridFilterPopup>(GridView());
}

// ---------------------------------------------------------------- column filter drop-down

TcxGridFilterPopup::TcxGridFilterPopup(TcxGridTableView* AGridView)
    : TcxCustomPopupWindow(AGridView->GetSite()), FGridView(AGridView) {
  SetHorzAnchor(phaRight);
  SetOwnerRectControl(AGridView->GetSite());
  SetCaptureFocus(true);
  SetTopMost(true);
  FValueTexts = std::make_unique<TStringList>();
  FValueList = AGridView->DataController()->Filter()->CreateDataValueList();
}

TcxGridFilterPopup::~TcxGridFilterPopup() = default;

void TcxGridFilterPopup::AfterConstruction() {
  TcxCustomPopupWindow::AfterConstruction();
  CreateListBox();
}

void TcxGridFilterPopup::CreateListBox() {
  FListBox = new TcxListBox(this);
  FListBox->AfterConstruction();
  FListBox->SetParent(this);
  FListBox->SetListStyle(lbOwnerDrawFixed);
  FListBox->Style()->SetBorderStyle(cbsNone);
  FListBox->Style()->SetHotTrack(false);
  FListBox->Style()->SetTransparentBorder(false);
  FListBox->LookAndFeel()->SetMasterLookAndFeel(FGridView->Grid() ? FGridView->Grid()->LookAndFeel() : nullptr);
  // Each entry on one line, its text two pixels in; the list itself frames the focused one.
  FListBox->OnDrawItem = [](TcxListBox* Sender, TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState) {
    ACanvas->FillRect(ARect);
    TRect R = ARect;
    R.Left += 2;
    ACanvas->DrawText(Sender->Items()->Strings(AIndex), R, cxtfLeft | cxtfTop | cxtfSingleLine);
  };
  FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
      Key = 0;
      ApplyValue(FListBox->ItemIndex());
    } else if (Key == VK_ESCAPE) {
      Key = 0;
      ApplyValue(-1);
    }
  };
  // Whichever button is released, the entry under the pointer is chosen.
  FListBox->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    ApplyValue(FListBox->ItemAtPos({X, Y}, true));
  };
  // The entry under the mouse is the current one, so that Enter takes what is pointed at.
  FListBox->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
    const int Index = FListBox->ItemAtPos({X, Y}, true);
    if (Index >= 0 && Index != FListBox->ItemIndex()) FListBox->SetItemIndex(Index);
  };
}

TcxGridColumn* TcxGridFilterPopup::OwnerColumn() const { return FOwnerButton ? FOwnerButton->Column() : nullptr; }

void TcxGridFilterPopup::SetOwnerButton(TcxGridColumnHeaderFilterButtonViewInfo* Value) {
  if (FOwnerButton == Value) return;
  if (!Value && IsVisible()) ClosePopup();
  FOwnerButton = Value;
}

void TcxGridFilterPopup::GetOwnerBounds(TRect& ABounds) {
  const TRect Cell = FOwnerButton->ColumnHeaderViewInfo()->Bounds;
  ABounds = Rect(Cell.Left, FOwnerButton->Bounds.Top, Cell.Right, FOwnerButton->Bounds.Bottom);
}

void TcxGridFilterPopup::PopupFor(TcxGridColumnHeaderFilterButtonViewInfo* AButton) {
  if (IsVisible()) ClosePopup();
  SetOwnerButton(AButton);
  if (!AButton) return;
  Popup(FListBox);
  FGridView->ViewChanged();
}

void TcxGridFilterPopup::InitPopup() {
  TcxCustomPopupWindow::InitPopup();
  ShowHourglassCursor();
  try {
    SetBorderStyle(FGridView->GetPainter()->FilterPopupFrameStyle());
    // The list speaks the grid's font.
    if (TcxCustomGrid* Grid = FGridView->Grid()) Font()->Assign(Grid->Font());
    TRect Owner;
    GetOwnerBounds(Owner);
    SetOwnerRect(Owner);
    FListBox->Font()->Assign(Font());
    LoadValues();
    AdjustListBoxSize();
    FListBox->SetItemIndex(CurrentIndex());
  } catch (...) {
    HideHourglassCursor();
    throw;
  }
  HideHourglassCursor();
}

void TcxGridFilterPopup::LoadValues() {
  OwnerColumn()->DataBinding()->GetFilterStrings(FValueTexts.get(), FValueList.get());
  FListBox->Items()->Assign(FValueTexts.get());
}

void TcxGridFilterPopup::AdjustListBoxSize() {
  const int Count = FValueTexts->Count();
  int Rows = Count;
  int Max = FGridView->Filtering()->MaxDropDownCount();
  if (Max > 0) Rows = std::min(Rows, Max);
  TcxCanvas* Canvas = cxEditMeasureCanvas();
  Canvas->SetFont(FListBox->Font());
  int ItemHeight = Canvas->TextHeight("Qq");
  // The room for the texts (DropDownWidth, else the widest text), and beside it the scroll
  // bar of a list that does not show every entry.
  int Width = FGridView->Filtering()->DropDownWidth();
  if (Width == 0)
    for (int I = 0; I < Count; ++I) Width = std::max(Width, Canvas->TextWidth(FValueTexts->Strings(I)) + 4);
  if (Rows < Count) Width += GetSystemMetrics(SM_CXVSCROLL);
  TcxGridColumnHeaderViewInfo* Header = FOwnerButton->ColumnHeaderViewInfo();
  int Frame = GetHorzBorderWidth();
  if (Header && Frame + Width < Header->Bounds.Width()) Width = Header->Bounds.Width() - Frame;
  FListBox->InnerListBox()->SetItemHeight(ItemHeight);
  // The list has no border of its own: its size is its client area. It is placed at the
  // drop-down's origin; sizing the drop-down for showing moves it inside the frame.
  FListBox->SetBounds(0, 0, Width, ItemHeight * std::max(Rows, 1));
}

void TcxGridFilterPopup::Paint() {
  // The list covers the inside: the drop-down draws its own frame only.
  DrawFrame();
}

int TcxGridFilterPopup::CurrentIndex() {
  TcxDataFilterCriteria* Filter = FGridView->DataController()->Filter();
  TcxFilterCriteriaItem* Item = Filter->FindItemByItemLink(OwnerColumn());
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
  // Taken first: closing may lay the view out anew, and the owner goes with its cell.
  TcxGridColumn* Column = OwnerColumn();
  ClosePopup();
  if (AIndex < 0 || AIndex >= FValueList->Count() || !Column) return;
  // A copy: the handlers below may load the list again.
  const TcxFilterValueItem& Chosen = FValueList->Items(AIndex);
  const TcxFilterValueItem Entry(Chosen.Kind, Chosen.Value, Chosen.DisplayText);
  TcxDataFilterCriteria* Filter = FGridView->DataController()->Filter();
  Filter->BeginUpdate();
  try {
    if (Entry.Kind > fvkCustom) Filter->SetActive(true);
    TcxGridItemDataBinding* Binding = Column->DataBinding();
    switch (Entry.Kind) {
      case fvkAll: Binding->SetFiltered(false); break;
      case fvkCustom: FGridView->Filtering()->RunCustomizeDialog(Column); break;
      case fvkBlanks: Binding->AddToFilter(nullptr, fokEqual, Null(), "blank", true); break;
      case fvkNonBlanks: Binding->AddToFilter(nullptr, fokNotEqual, Null(), "blank", true); break;
      case fvkUser: Column->DoUserFiltering(Entry.Value, Entry.DisplayText); break;
      case fvkValue: Binding->AddToFilter(nullptr, fokEqual, Entry.Value, Entry.DisplayText, true); break;
      default: break;
    }
  } catch (...) {
    Filter->EndUpdate();
    throw;
  }
  Filter->EndUpdate();
}

void TcxGridFilterPopup::ColumnRemoved(TcxCustomGridTableItem* AColumn) {
  TcxGridColumn* Column = OwnerColumn();
  if (AColumn && Column && AColumn == static_cast<TcxCustomGridTableItem*>(Column)) SetOwnerButton(nullptr);
}

void TcxGridFilterPopup::CloseUp() { ClosePopup(); }

void TcxGridFilterPopup::DoClosed() {
  TcxCustomPopupWindow::DoClosed();
  // The values are read again at the next drop-down.
  FListBox->Items()->Clear();
  if (FGridView->IsDestroying()) return;
  FGridView->ViewChanged();  // the owner button is drawn up again
  // The keyboard went back to the site (or elsewhere) while the list had it: the grid
  // settles its focused view and its look again.
  if (TcxGridSite* Site = FGridView->GetSite()) Site->NotifyFocusChanged();
}


void TcxGridTablePainter::UpdateRowsUnderMouse(int DX, int DY) {
  TcxGridTableViewInfo* Info = ViewInfo();
  const TPoint P = Info->MousePos;
  if (P == TcxGridTableViewInfo::NoMouse) return;
  for (TPoint At : {TPoint{P.X + DX, P.Y + DY}, P})
    if (TcxGridDataCellViewInfo* Cell = DataCellAt(Info, At); Cell && Cell->GetHotTrack()) Cell->Invalidate();
}

void TcxGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  StopPullFocusing();
  // A press anywhere cancels the delayed editing a click started, a double click's included.
  EditingController()->StopEditTimer();
  TcxCustomGridView* Watch = GridView();
  Watch->AddDestroyWatch(&Watch);
  TcxCustomGridTableController::MouseDown(Button, Shift, X, Y);
  if (!Watch) return;
  Watch->RemoveDestroyWatch(&Watch);
  if (Button != mbLeft || Shift.Contains(ssDouble) || !GridView()->OptionsBehavior()->PullFocusing) return;
  auto* Hit = dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTest(X, Y));
  FPullFocusing = Hit && Hit->GridRecord() && Hit->GridRecord()->Index() >= 0;
}

void TcxGridTableController::SetPullDirection(int ADirection) {
  if (ADirection == FPullDirection) return;
  FPullDirection = ADirection;
  if (ADirection == 0) {
    if (FPullFocusingTimer) FPullFocusingTimer->SetEnabled(false);
    return;
  }
  if (!FPullFocusingTimer) {
    FPullFocusingTimer = std::make_unique<TTimer>(nullptr);
    FPullFocusingTimer->SetInterval(10);
    FPullFocusingTimer->SetOnTimer([this](TObject*) {
      if (FPullDirection != 0) FocusNextExistingRecord(FPullDirection > 0);
    });
  }
  FPullFocusingTimer->SetEnabled(true);
}

void TcxGridTableController::CancelMouseOperations() {
  SetPressedColumn(nullptr);
  StopPullFocusing();
  TcxCustomGridTableController::CancelMouseOperations();
}

void TcxGridTableController::StopPullFocusing() {
  FPullFocusing = false;
  SetPullDirection(0);
}

void TcxGridTableController::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomGridTableController::MouseMove(Shift, X, Y);
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Info || !Info->RecordsViewInfo()) return;
  const TPoint P{X, Y};
  if (FPullFocusing) {
    auto* Hit = dynamic_cast<TcxGridRecordHitTest*>(Info->GetHitTest(P));
    TcxCustomGridRecord* Record = Hit ? Hit->GridRecord() : nullptr;
    if (Record && Record->Index() >= 0) {
      SetPullDirection(0);
      if (!Record->Focused()) {
        Record->SetFocused(true);
        GridView()->ViewChanged();
      }
    } else {
      bool Forward = false;
      SetPullDirection(GetPullFocusingDirection(X, Y, Forward) ? (Forward ? 1 : -1) : 0);
    }
    return;
  }
  // The buttons of the cell the mouse left go cold, those under it light up.
  TcxGridDataCellViewInfo* Left = DataCellAt(Info, Info->MousePos);
  TcxGridDataCellViewInfo* Entered = DataCellAt(Info, P);
  if (Left && Left != Entered) Left->UpdateEditViewInfo(P);
  if (Entered) Entered->UpdateEditViewInfo(P);
  Info->MousePos = P;
  // Where the look draws hot headers, the one under the mouse, in the header row or the
  // group-by box.
  TcxGridColumn* Hot = nullptr;
  TcxGridColumnContainerKind HotKind = cckNone;
  if (GridView()->GetPainter()->HotTracksHeaders())
    if (auto* H = dynamic_cast<TcxGridColumnHeaderHitTest*>(Info->GetHitTest(P));
        H && (H->ColumnContainerKind == cckHeader || H->ColumnContainerKind == cckGroupByBox)) {
      Hot = H->Column;
      HotKind = H->ColumnContainerKind;
    }
  SetHotColumn(Hot, HotKind);
  if (auto* F = dynamic_cast<TcxGridColumnHeaderFilterButtonHitTest*>(Info->GetHitTest(P)))
    SetHotFilterButton(F->Column, F->ColumnContainerKind);
  else
    SetHotFilterButton(nullptr, cckNone);
  // A cell with hints showed or hid its hint as it heard the move; away from such cells no
  // hint stays.
  if (!Entered || !Entered->HasHint()) HideHint();
}

void TcxGridTableController::CellPressed(TcxGridColumn* AColumn, int ARecordIndex, bool AWasFocused) {
  FPressedCellColumn = AColumn;
  FPressedCellRecordIndex = ARecordIndex;
  FPressedCellWasFocused = AWasFocused;
}

bool TcxGridTableController::WasCellFocusedBeforePress(TcxGridColumn* AColumn, int ARecordIndex) const {
  return FPressedCellWasFocused && FPressedCellColumn == AColumn && FPressedCellRecordIndex == ARecordIndex;
}

void TcxGridTableController::MouseLeaveSite() {
  TcxGridTableViewInfo* Info = ViewInfo();
  if (!Info) return;
  if (TcxGridDataCellViewInfo* Cell = DataCellAt(Info, Info->MousePos)) Cell->UpdateEditViewInfo(Info->NoMouse);
  Info->MousePos = Info->NoMouse;
  SetHotColumn(nullptr);
  SetHotFilterButton(nullptr, cckNone);
}

void TcxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  StopPullFocusing();
  // A cell click handler may free the view.
  TcxCustomGridView* Watch = GridView();
  Watch->AddDestroyWatch(&Watch);
  TcxCustomGridTableController::MouseUp(Button, Shift, X, Y);
  if (!Watch) return;
  Watch->RemoveDestroyWatch(&Watch);
  if (Button == mbLeft) {
    auto* Hit = dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTest(X, Y));
    // A release over an expand button opens or closes the row and selects nothing.
    MultiSelectMouseUp(Hit && Hit->SelectsRecord() && Hit->GridRecord() ? Hit->GridRecord()->Index() : -1, Shift);
  }
  TcxGridColumn* Pressed = FPressedColumn;
  SetPressedColumn(nullptr);
  if (!Pressed || Button != mbLeft) return;
  // Released within the drag threshold of the press (farther, a drag would have begun).
  const TPoint Down = Site()->MouseDownPos();
  const int DX = GetSystemMetrics(SM_CXDRAG), DY = GetSystemMetrics(SM_CYDRAG);
  if (PtInRect(Rect(Down.X - DX, Down.Y - DY, Down.X + DX, Down.Y + DY), TPoint{X, Y})) DoColumnHeaderClick(Pressed, Shift);
}

TcxGridDragOpenInfoMasterDataRowTab::TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* ALevel,
                                                                         TcxCustomGridRecord* AGridRow)
    : TcxGridDragOpenInfoTab(ALevel), FGridView(AGridRow->GridView()), FRecordIndex(AGridRow->RecordIndex()) {}

TcxCustomGridRecord* TcxGridDragOpenInfoMasterDataRowTab::GridRow() const {
  return FGridView->ViewData()->GetRecordByRecordIndex(FRecordIndex);
}

bool TcxGridDragOpenInfoMasterDataRowTab::SameAs(TcxCustomGridDragOpenInfo* AInfo) {
  // The base compares the kinds: only a request of this kind may be read as one.
  if (!TcxGridDragOpenInfoTab::SameAs(AInfo)) return false;
  auto* Other = static_cast<TcxGridDragOpenInfoMasterDataRowTab*>(AInfo);
  return Other->FGridView == FGridView && Other->FRecordIndex == FRecordIndex;
}

void TcxGridDragOpenInfoMasterDataRowTab::Open() {
  if (TcxCustomGridRecord* Row = GridRow()) Row->SetActiveDetailIndex(TabLevel->Index());
}

std::unique_ptr<TcxCustomGridDragOpenInfo> TcxGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  if (auto Info = TcxCustomGridTableController::GetDragOpenInfo(AHitTest)) return Info;
  auto* Tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
  auto* Row = Tab ? dynamic_cast<TcxCustomGridRecord*>(Tab->Owner) : nullptr;
  if (!Row || Row->GridView() != GridView() || !Tab->Level) return nullptr;
  return std::make_unique<TcxGridDragOpenInfoMasterDataRowTab>(Tab->Level, Row);
}

void TcxGridTableController::DoColumnHeaderClick(TcxGridColumn* AColumn, TShiftState AShift) {
  if (!GridView()->OptionsCustomize()->ColumnSorting || !AColumn->CanSort()) return;
  TcxDataSortOrder Order = AColumn->SortOrder();
  TcxDataSortOrder Next = Order == soAscending ? soDescending : soAscending;
  // Sorting many records takes a while: the hourglass shows until the rows are in order.
  ShowHourglassCursor();
  GridView()->BeginUpdate();
  try {
    if (AShift.Contains(ssCtrl))
      AColumn->SetSortOrder(soNone);
    else {
      // A plain click sorts by this column alone, but the groups keep their order; a grouped
      // column only turns its own order round.
      if (!AShift.Contains(ssShift) && AColumn->GroupIndex() == -1) DataController()->ClearSorting(true);
      AColumn->SetSortOrder(Next);
    }
  } catch (...) {
    GridView()->EndUpdate();
    HideHourglassCursor();
    throw;
  }
  GridView()->EndUpdate();
  HideHourglassCursor();
  // The focused record may have moved anywhere among the rows.
  MakeFocusedRecordVisible();
}

// ---------------------------------------------------------------- the view

TcxGridTableView::TcxGridTableView(TComponent* AOwner) : TcxCustomGridTableView(AOwner) {}

void TcxGridTableView::AfterConstruction() { TcxCustomGridTableView::AfterConstruction(); }

void TcxGridTableView::CreateOptions() {
  TcxCustomGridTableView::CreateOptions();
  FPreview = CreatePreview();
}

std::unique_ptr<TcxGridPreview> TcxGridTableView::CreatePreview() { return std::make_unique<TcxGridPreview>(this); }

std::unique_ptr<TcxCustomGridOptionsSelection> TcxGridTableView::CreateOptionsSelection() {
  return std::make_unique<TcxGridTableOptionsSelection>(this);
}

std::unique_ptr<TcxCustomGridTableOptionsCustomize> TcxGridTableView::CreateOptionsCustomize() {
  return std::make_unique<TcxGridTableOptionsCustomize>(this);
}

std::unique_ptr<TcxCustomGridTableOptionsData> TcxGridTableView::CreateOptionsData() {
  return std::make_unique<TcxGridTableOptionsData>(this);
}

std::unique_ptr<TcxCustomGridTableOptionsBehavior> TcxGridTableView::CreateOptionsBehavior() {
  return std::make_unique<TcxGridTableOptionsBehavior>(this);
}

std::unique_ptr<TcxCustomGridTableFiltering> TcxGridTableView::CreateFiltering() {
  return std::make_unique<TcxGridTableFiltering>(this);
}

TcxGridColumn::TcxGridColumn(TComponent* AOwner) : TcxCustomGridTableItem(AOwner) {
  ReplaceOptions(std::make_unique<TcxGridColumnOptions>());
  ReplaceStyles();
}

TcxGridColumn::~TcxGridColumn() { LeaveView(); }

std::unique_ptr<TcxCustomGridViewData> TcxGridTableView::CreateViewData() { return std::make_unique<TcxGridViewData>(this); }

void TcxGridTableView::ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) {
  if (FPreview && FPreview->Column()) std::erase(AItems, static_cast<TcxCustomGridTableItem*>(FPreview->Column()));
}

bool TcxGridTableView::GetStoredProperties(std::vector<String>& AList) {
  for (const char* Name : {"Footer", "GroupByBox", "GroupFooters", "NewItemRow"}) AList.push_back(Name);
  TcxCustomGridTableView::GetStoredProperties(AList);
  return true;
}

Variant TcxGridTableView::GetStoredPropertyValue(const String& AName) {
  TcxGridTableOptionsView* O = OptionsView();
  if (AName == "Footer") return Variant(O->Footer());
  if (AName == "GroupByBox") return Variant(O->GroupByBox());
  if (AName == "GroupFooters") return Variant(O->GroupFooters() == gfVisibleWhenExpanded);
  if (AName == "NewItemRow") return Variant(O->NewItemRow());
  return TcxCustomGridTableView::GetStoredPropertyValue(AName);
}

void TcxGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  TcxGridTableOptionsView* O = OptionsView();
  if (AName == "Footer")
    O->SetFooter(AValue.AsBoolean());
  else if (AName == "GroupByBox")
    O->SetGroupByBox(AValue.AsBoolean());
  else if (AName == "GroupFooters")
    O->SetGroupFooters(AValue.AsBoolean() ? gfVisibleWhenExpanded : gfInvisible);
  else if (AName == "NewItemRow")
    O->SetNewItemRow(AValue.AsBoolean());
  else
    TcxCustomGridTableView::SetStoredPropertyValue(AName, AValue);
}

bool TcxGridViewData::HasNewItemRecord() {
  return static_cast<TcxGridTableView*>(GridView())->OptionsView()->NewItemRow();
}

TClass TcxGridViewData::GetRecordClass(const TcxRowInfo& AInfo) {
  if (AInfo.Level < DataController()->Groups()->GetLevelCount()) return TcxGridGroupRow::StaticClass();
  TcxGridLevel* Level = GridView()->Level();
  if (Level && Level->VisibleCount() > 0) return TcxGridMasterDataRow::StaticClass();
  return TcxGridDataRow::StaticClass();
}

TcxGridNewItemRow* TcxGridViewData::NewItemRow() const { return static_cast<TcxGridNewItemRow*>(NewItemRecord()); }

TcxCustomGridRow* TcxGridViewData::Rows(int AIndex) { return static_cast<TcxCustomGridRow*>(Records(AIndex)); }

bool TcxGridColumn::IsPreview() const {
  return GridView() && GridView()->Preview() && GridView()->Preview()->Column() == this;
}
bool TcxGridColumn::Visible() const { return TcxCustomGridTableItem::Visible() && !IsPreview(); }
bool TcxGridColumn::Hidden() const { return TcxCustomGridTableItem::Hidden() || IsPreview(); }
bool TcxGridColumn::IsVisibleStored() const { return !IsPreview(); }

bool TcxGridTableController::CanAppend(bool AOption) {
  return TcxCustomGridTableController::CanAppend(AOption) && !GridView()->OptionsView()->NewItemRow();
}

void TcxGridTableController::FocusLost() {
  // A view that gives up the focus because it is being destroyed is no table view any more
  // and has no row left to post.
  if (!TcxCustomGridController::GridView()->IsDestroying()) LeaveNewItemRow();
  TcxCustomGridTableController::FocusLost();
}

TcxGridTableController* TcxGridTableView::Controller() const {
  return static_cast<TcxGridTableController*>(TcxCustomGridView::Controller());
}
TcxGridViewData* TcxGridTableView::ViewData() const {
  return static_cast<TcxGridViewData*>(TcxCustomGridTableView::ViewData());
}
void TcxGridTableView::RefreshCustomizationForm() { Controller()->RefreshCustomizationForm(); }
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

// Row heights measured for one width (auto widths, preview text wrapped to the rows, the
// details of a master row) are measured again when the width changes.
bool TcxGridTableView::SizeDependsOnWidth() {
  return OptionsView()->ColumnAutoWidth() || Preview()->Active() || HasDetailLevels();
}

bool TcxGridTableView::IsControlFocused() {
  if (TcxCustomGridTableView::IsControlFocused()) return true;
  TcxGridTableController* C = Controller();
  return C->HasFilterPopup() && C->FilterPopup()->IsVisible();
}

bool TcxGridTableView::CanScrollRecordsBy(int ADistance) {
  return TcxCustomGridTableView::CanScrollRecordsBy(ADistance) && !HasDetailLevels();
}

bool TcxGridTableView::CanScrollContentHorizontally() {
  if (Grid() && Grid()->IsUpdateLocked()) return false;
  return !(HasDetailLevels() && DataController()->Groups()->GetLevelCount() > 0);
}

void TcxGridTableView::DoLeftPosChanged() {
  if (OnLeftPosChanged) OnLeftPosChanged(this);
}

// Each fires a copy of its handler: a handler may replace the handlers.
void TcxGridTableView::DoColumnHeaderClick(TcxGridColumn* AColumn) {
  if (auto Handler = OnColumnHeaderClick) Handler(this, AColumn);
}

void TcxGridTableView::DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo,
                                                bool& ADone) {
  if (auto Handler = OnCustomDrawColumnHeader) Handler(this, ACanvas, AViewInfo, ADone);
}

void TcxGridTableView::DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridFooterCellViewInfo* AViewInfo, bool& ADone) {
  if (auto Handler = OnCustomDrawFooterCell) Handler(this, ACanvas, AViewInfo, ADone);
}

void TcxGridTableView::DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo, bool& ADone) {
  if (auto Handler = OnCustomDrawGroupCell) Handler(this, ACanvas, AViewInfo, ADone);
}

void TcxGridTableView::DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo,
                                                 bool& ADone) {
  if (auto Handler = OnCustomDrawIndicatorCell) Handler(this, ACanvas, AViewInfo, ADone);
}

void TcxGridColumn::DoHeaderClick() {
  TcxGridTableView* View = GridView();
  // The column's handler may free the view (and the column with it).
  TcxCustomGridView* Watch = View;
  View->AddDestroyWatch(&Watch);
  if (auto Handler = OnHeaderClick) Handler(this);
  if (!Watch) return;
  View->RemoveDestroyWatch(&Watch);
  View->DoColumnHeaderClick(this);
}

void TcxGridColumn::DoCustomDrawHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (auto Handler = OnCustomDrawHeader) Handler(GridView(), ACanvas, AViewInfo, ADone);
}

void TcxGridColumn::DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridFooterCellViewInfo* AViewInfo, bool& ADone) {
  if (auto Handler = OnCustomDrawFooterCell) Handler(GridView(), ACanvas, AViewInfo, ADone);
}

bool TcxGridTableView::CanShowDetail(TcxCustomGridView* ADetailView) {
  if (!IsVisible() || !ADetailView->Level()) return false;
  TcxCustomGridRecord* Master = ViewData()->GetRecordByRecordIndex(ADetailView->GetMasterRecordIndex());
  return Master && Master->Expanded() && Master->ActiveDetailIndex() == ADetailView->Level()->Index();
}

void TcxGridTableView::DetailVisibilityChanged(TcxGridLevel* ALevel, int AOldCount, int ANewCount) {
  // A pattern shows no rows itself: the details open, its clones, turn theirs.
  if (IsPattern()) {
    std::vector<TcxCustomGridView*> Open;
    for (int I = 0; I < CloneCount(); ++I) Open.push_back(Clones(I));
    cxInOneUpdate(this, [&] {
      for (TcxCustomGridView* Clone : Open) Clone->DetailVisibilityChanged(ALevel, AOldCount, ANewCount);
    });
    return;
  }
  // Rows may turn into master rows or back.
  ViewData()->Rebuild();
  DropLayoutOfOldRecords();
  SizeChanged();
}

void TcxGridTableView::AssignView(TcxCustomGridView* ASource) {
  if (auto* S = dynamic_cast<TcxGridTableView*>(ASource)) {
    OnColumnHeaderClick = S->OnColumnHeaderClick;
    OnColumnPosChanged = S->OnColumnPosChanged;
    OnColumnSizeChanged = S->OnColumnSizeChanged;
    OnCustomization = S->OnCustomization;
    OnLeftPosChanged = S->OnLeftPosChanged;
    OnCustomDrawCell = S->OnCustomDrawCell;
    OnCustomDrawIndicatorCell = S->OnCustomDrawIndicatorCell;
    OnCustomDrawColumnHeader = S->OnCustomDrawColumnHeader;
    OnCustomDrawGroupCell = S->OnCustomDrawGroupCell;
    OnCustomDrawFooterCell = S->OnCustomDrawFooterCell;
    OnCustomDrawPartBackground = S->OnCustomDrawPartBackground;
    OnCellClick = S->OnCellClick;
  }
  TcxCustomGridTableView::AssignView(ASource);
  if (auto* S = dynamic_cast<TcxGridTableView*>(ASource)) FPreview->Assign(S->FPreview.get());
}

void TcxGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem) {
  TcxCustomGridTableView::ItemVisibilityChanged(AItem);
  RefreshCustomizationForm();
}

void TcxGridTableView::LookAndFeelChanged() {
  TcxCustomGridTableView::LookAndFeelChanged();
  RefreshCustomizationForm();
}

void TcxGridTableView::ItemCaptionChanged(TcxCustomGridTableItem* AItem) {
  TcxCustomGridTableView::ItemCaptionChanged(AItem);
  RefreshCustomizationForm();
}

void TcxGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  TcxGridTableController* C = Controller();
  if (C->MovingColumn() == AItem || C->SizingColumn() == AItem) {
    // A drag of the column ends with it, changing nothing.
    if (TcxGridSite* S = GetSite()) S->FinishDragAndDrop(false);
  }
  Preview()->ColumnRemoved(AItem);
  if (C->HasFilterPopup()) C->FilterPopup()->ColumnRemoved(AItem);
  C->ColumnRemoved(AItem);
  TcxCustomGridTableView::RemoveItem(AItem);
  RefreshCustomizationForm();
}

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
std::unique_ptr<TcxCustomGridBackgroundBitmaps> TcxGridTableView::CreateBackgroundBitmaps() {
  return std::make_unique<TcxGridTableBackgroundBitmaps>(this);
}

int TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  switch (Index) {
    case bbFilterBox: return vsFilterBox;
    case bbFooter: return vsFooter;
    case bbHeader: return vsHeader;
    case bbGroup: return vsGroup;
    case bbGroupByBox: return vsGroupByBox;
    case bbIndicator: return vsIndicator;
    case bbPreview: return vsPreview;
    default: return TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
  }
}

// ---------------------------------------------------------------- summaries

namespace {
TcxCustomGridTableView* SummaryView(TcxCustomDataSummaryItem* AItem) {
  TcxCustomDataController* DC = AItem->GetDataController();
  return DC ? dynamic_cast<TcxCustomGridTableView*>(DC->Owner()) : nullptr;
}
}  // namespace

void cxDefineSummaryColumn(TFiler* Filer, TcxCustomDataSummaryItem* AItem) {
  cxDefineItemReference(Filer, "Column", AItem, SummaryView(AItem), dynamic_cast<TcxCustomGridTableItem*>(AItem->GetItemLink()),
                        [AItem](TcxCustomGridTableItem* AColumn) { AItem->SetItemLink(AColumn); });
}

bool TcxGridSummaryStoredObject::GetStoredProperties(std::vector<String>& AList) {
  AList.push_back("Column");
  return true;
}

Variant TcxGridSummaryStoredObject::GetStoredPropertyValue(const String& AName) {
  if (AName != "Column") return Null();
  auto* Column = dynamic_cast<TcxCustomGridTableItem*>(FItem->GetItemLink());
  return Variant(Column ? StoredColumnText(Column) : String());
}

void TcxGridSummaryStoredObject::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName != "Column") return;
  FItem->SetItemLink(nullptr);
  TcxCustomGridTableView* View = SummaryView(FItem);
  String Name = AValue.IsNull() || AValue.IsEmpty() ? String() : VarToStr(AValue);
  // An empty text stands for no column; it must not pick the first column without a Name.
  if (View && !Name.empty())
    if (TcxCustomGridTableItem* Column = FindStoredColumn(View, Name)) FItem->SetItemLink(Column);
}

String TcxGridSummaryStoredObject::StoredColumnText(TcxCustomGridTableItem* AColumn) {
  return AColumn->GetStoredObjectName();
}

TcxCustomGridTableItem* TcxGridSummaryStoredObject::FindStoredColumn(TcxCustomGridTableView* AView, const String& AText) {
  return AView->FindItemByStoredName(AText);
}

TcxGridColumn* TcxGridTableSummaryItem::Column() const { return dynamic_cast<TcxGridColumn*>(GetItemLink()); }

void TcxGridTableSummaryItem::DefineProperties(TFiler* Filer) {
  TcxDataSummaryItem::DefineProperties(Filer);
  cxDefineSummaryColumn(Filer, this);
}

TcxGridColumn* TcxGridTableSummaryGroupItemLink::Column() const {
  return dynamic_cast<TcxGridColumn*>(GetItemLink());
}

void TcxGridTableSummaryGroupItemLink::DefineProperties(TFiler* Filer) {
  TcxDataSummaryGroupItemLink::DefineProperties(Filer);
  cxDefineSummaryColumn(Filer, this);
}

String TcxGridTableSummaryGroupItemLink::StoredColumnText(TcxCustomGridTableItem* AColumn) {
  // An empty Name would read back as no column: such a column keeps its stored name.
  return AColumn->Name().empty() ? TcxGridSummaryStoredObject::StoredColumnText(AColumn) : AColumn->Name();
}

TcxCustomGridTableItem* TcxGridTableSummaryGroupItemLink::FindStoredColumn(TcxCustomGridTableView* AView,
                                                                           const String& AText) {
  for (int I = 0; I < AView->ItemCount(); ++I)
    if (AView->Items(I)->Name() == AText) return AView->Items(I);
  return TcxGridSummaryStoredObject::FindStoredColumn(AView, AText);
}
TcxCustomGridTableItem* TcxGridTableView::NewItem() { return new TcxGridColumn(Owner()); }

// ---------------------------------------------------------------- moving and sizing by the user

TRAVEL_IMPLEMENT_CLASS(TcxGridDragAndDropObject, TcxCustomGridTableDragAndDropObject)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridMovingObject, TcxGridDragAndDropObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridColumnHeaderMovingObject, TcxCustomGridMovingObject)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridSizingObject, TcxGridDragAndDropObject)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableItemsListBox, TListBox)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableColumnsListBox, TcxCustomGridTableItemsListBox)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableCustomizationForm, TForm)

TClass TcxGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  if (!Column || !Column->CanMove()) return nullptr;
  return Column->GridView()->Controller()->GetColumnHeaderMovingObjectClass();
}

TClass TcxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxGridColumnHorzSizingObject::StaticClass();
}

TClass TcxGridRowSizingEdgeHitTest::DragAndDropObjectClass() const { return TcxGridRowSizingObject::StaticClass(); }

// ---- columns


bool TcxGridColumn::CanHide() { return CanMove() && !(IsVisible() && GridView()->VisibleColumnCount() == 1); }


bool TcxGridColumn::CanHorzSize() {
  // Outside a view only the column's own option decides.
  return (!GridView() || GridView()->OptionsCustomize()->ColumnHorzSizing()) && Options().HorzSizing;
}

void TcxGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridTableOptionsCustomize*>(Source)) {
    SetColumnFiltering(S->FColumnFiltering);
    ColumnHiding = S->ColumnHiding;
    ColumnHidingOnGrouping = S->ColumnHidingOnGrouping;
    SetColumnHorzSizing(S->FColumnHorzSizing);
    DataRowSizing = S->DataRowSizing;
    GroupRowSizing = S->GroupRowSizing;
  }
  TcxCustomGridTableOptionsCustomize::Assign(Source);
}

void TcxGridTableOptionsCustomize::SetColumnFiltering(bool Value) {
  if (FColumnFiltering == Value) return;
  FColumnFiltering = Value;
  Changed(false);
}

void TcxGridTableOptionsCustomize::SetColumnHorzSizing(bool Value) {
  if (FColumnHorzSizing == Value) return;
  FColumnHorzSizing = Value;
  Changed(false);
}

bool TcxGridColumn::HidesOnGrouping() { return GridView()->OptionsCustomize()->ColumnHidingOnGrouping; }

void TcxGridColumn::AssignAutoWidths() {
  TcxGridTableView* View = GridView();
  if (!View->OptionsView()->ColumnAutoWidth()) return;
  if (TcxGridHeaderViewInfo* Header = View->ViewInfo()->HeaderViewInfo()) Header->StoreAutoWidths();
}

bool TcxGridColumn::IsBeingSized() {
  if (TcxCustomGridTableItem::IsBeingSized() || !Options().HorzSizing) return true;
  TcxGridTableController* Controller = GridView()->Controller();
  return Controller->BestFitItem() && Controller->IsColumnFixedDuringHorzSizing(this);
}

void TcxGridColumn::ApplyBestFitWidth(int AWidth) {
  // Laid out with this column marked as sized, auto width moves only the columns right of it.
  AssignAutoWidths();
  TcxCustomGridTableItem::ApplyBestFitWidth(AWidth);
  AssignAutoWidths();
}

int TcxGridColumn::CalculateBestFitWidth() {
  TcxGridTableView* View = GridView();
  int Result = TcxCustomGridTableItem::CalculateBestFitWidth();
  TcxGridLines Lines = View->OptionsView()->GridLines();
  if (Lines == glBoth || Lines == glVertical || (Lines == glHorizontal && IsVisible() && VisibleIndex() == View->VisibleColumnCount() - 1))
    Result += View->ViewInfo()->GetGridLineWidth();
  if (IsVisible() && View->OptionsView()->Header())
    if (TcxGridHeaderViewInfo* Header = View->ViewInfo()->HeaderViewInfo())
      if (TcxGridColumnHeaderViewInfo* Cell = Header->FindItem(this))
        // The caption with the marks beside it, inside the header's borders.
        Result = std::max(Result, Cell->GetBestFitWidth());
  if (IsVisible() && View->OptionsView()->Footer())
    if (TcxGridFooterViewInfo* Footer = View->ViewInfo()->FooterViewInfo())
      for (int I = 0; I < Footer->Count(); ++I)
        if (Footer->Items(I)->Column() == this) Result = std::max(Result, Footer->Items(I)->GetBestFitWidth());
  // The group footers of the rows on screen want room for their summaries too.
  if (IsVisible())
    if (TcxGridRowsViewInfo* Rows = View->ViewInfo()->RecordsViewInfo())
      Result = std::max(Result, Rows->GetFooterBestFitWidth(this));
  return std::max(Result, MinWidth());
}

// ---- header cells

int TcxGridColumnHeaderViewInfo::GetMinWidth() { return FContainer->GetColumnMinWidth(FColumn); }

int TcxGridColumnHeaderViewInfo::GetMaxWidth() {
  TcxGridTableView* View = GridView();
  if (!View->OptionsView()->ColumnAutoWidth()) return 2147483647;
  TcxGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  int Result = GridViewInfo()->ClientBounds().Width() - GridViewInfo()->GroupIndent();
  int Count = Header->Count();
  bool Last = Count > 0 && Header->Items(Count - 1) == this;
  bool After = false;
  for (int I = 0; I < Count; ++I) {
    TcxGridColumnHeaderViewInfo* Item = Header->Items(I);
    if (Item == this) {
      After = true;
      continue;
    }
    // The last column leaves every other its minimum; any other column keeps the widths
    // of those before it and the minimums of those after it.
    Result -= Last || After ? Item->GetMinWidth() : Item->RealWidth();
  }
  return std::max(Result, GetMinWidth());
}

void TcxGridColumnHeaderViewInfo::CheckWidth(int& AWidth) {
  AWidth = std::max(AWidth, GetMinWidth());
  AWidth = std::min(AWidth, GetMaxWidth());
}

TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::GetHitTest(TPoint P) {
  if (!Visible) return nullptr;
  // The sizing edge reaches over the next cell: the areas are asked before the cells' bounds.
  for (auto& A : FAreas)
    if (TcxCustomGridHitTest* H = A->GetHitTest(P)) return H;
  return TcxGridTableCellViewInfo::GetHitTest(P);
}

TRect TcxGridHeaderViewInfo::GetZoneAreaBounds() {
  TRect Area = TcxGridColumnContainerViewInfo::GetZoneAreaBounds();
  Area.Left = std::min(Area.Left, GridViewInfo()->ClientBounds().Left);
  InflateRect(Area, 0, 15);
  return Area;
}

// ---- rows

void TcxGridTableOptionsView::SetGroupRowHeight(int Value) {
  if (Value < 0) Value = 0;
  if (FGroupRowHeight == Value) return;
  FGroupRowHeight = Value;
  Changed(true);
}

TRect TcxGridIndicatorRowItemViewInfo::GetSizingEdgeBounds() {
  if (!FRowViewInfo || !FRowViewInfo->CanSize()) return TRect();
  return Rect(Bounds.Left, Bounds.Bottom - 4, Bounds.Right, Bounds.Bottom + 4);
}

// ---- controller

void TcxGridTableController::SetMovingColumn(TcxGridColumn* Value) {
  if (FMovingColumn == Value) return;
  FMovingColumn = Value;
  GridView()->ViewChanged();
}

bool TcxGridTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) {
  auto* Column = dynamic_cast<TcxGridColumn*>(BestFitItem());
  if (!Column) return false;
  if (AColumn == Column) return true;
  int Sized = Column->VisibleIndex();
  return Sized != GridView()->VisibleColumnCount() - 1 && AColumn->IsVisible() && AColumn->VisibleIndex() < Sized;
}

TClass TcxGridTableController::GetColumnHeaderMovingObjectClass() {
  return TcxGridColumnHeaderMovingObject::StaticClass();
}

void TcxGridTableController::CheckHorzDragScroll(TPoint P) { SetDragScrollDirection(GetHorzDragScrollDirection(P)); }

int TcxGridTableController::GetHorzDragScrollDirection(TPoint P) {
  const TRect Area = ViewInfo()->ClientBounds();
  if (!PtInRect(Area, P)) return 0;
  if (P.X < Area.Left + 15) return 1;
  if (P.X >= Area.Right - 15) return 2;
  return 0;
}

int TcxGridTableController::GetDragScrollDirection(int X, int Y) {
  const int Vertical = TcxCustomGridTableController::GetDragScrollDirection(X, Y);
  return Vertical != 0 ? Vertical : GetHorzDragScrollDirection({X, Y});
}

void TcxGridTableController::SetDragScrollDirection(int Value) {
  if (FDragScrollDirection == Value) return;
  FDragScrollDirection = Value;
  FDragScrollTimer.reset();
  if (Value == 0) return;
  FDragScrollTimer = std::make_unique<TTimer>(nullptr);
  FDragScrollTimer->SetInterval(35);
  FDragScrollTimer->SetOnTimer([this](TObject* Sender) { DragScrollTimer(Sender); });
  FDragScrollTimer->SetEnabled(true);
}

void TcxGridTableController::DragScrollTimer(TObject*) { DragScrollStep(FDragScrollDirection); }

void TcxGridTableController::DragScrollStep(int ADirection) {
  if (ADirection != 1 && ADirection != 2) {
    TcxCustomGridTableController::DragScrollStep(ADirection);
    return;
  }
  TcxGridSite* S = Site();
  const int Step = ADirection == 1 ? -10 : 10;
  if (!S) return;
  // Right only by a whole step that stays within the columns; left while not at the start.
  if (ADirection == 2 && FLeftPos + Step > MaxLeftPos()) return;
  if (ADirection == 1 && FLeftPos <= 0) return;
  int Before = FLeftPos;
  auto* Object = S->DragAndDropState() == idsDragging ? dynamic_cast<TcxGridDragAndDropObject*>(S->DragAndDropObject()) : nullptr;
  if (Object) Object->BeforeScrolling();
  SetLeftPos(FLeftPos + Step);
  if (Object) Object->AfterScrolling();
  if (FLeftPos == Before) return;
  S->Update();
  // The drop place follows the new scroll position.
  if (Object) {
    TPoint Cursor;
    GetCursorPos(Cursor);
    TPoint P = S->ScreenToClient(Cursor);
    bool Accepted = false;
    S->DragAndDrop(P, Accepted);
  }
}

void TcxGridTableController::EndDragAndDrop(bool Accepted) {
  SetDragScrollDirection(0);
  SetPressedColumn(nullptr);
  TcxCustomGridTableController::EndDragAndDrop(Accepted);
}

bool TcxGridTableController::IsPointOverCustomizationForm(TPoint AScreenPoint) {
  if (!FCustomizationForm || !FCustomizationForm->Visible()) return false;
  return PtInRect(FCustomizationForm->BoundsRect(), AScreenPoint);
}

void TcxGridTableController::SetCustomization(bool Value) {
  if (FCustomization == Value) return;
  FCustomization = Value;
  if (Value) {
    FCustomizationForm = CreateCustomizationForm();
    FCustomizationForm->CreateControls();
    // At the bottom right of the view, never above the bottom of the column headers.
    TcxGridSite* S = Site();
    TRect Client = S ? S->ClientRect() : Rect(0, 0, 180, 300);
    TPoint BottomRight = S ? S->ClientToScreen(TPoint{Client.Right, Client.Bottom}) : TPoint{180, 300};
    TRect R = Rect(BottomRight.X - 180, BottomRight.Y - 300, BottomRight.X, BottomRight.Y);
    if (S && ViewInfo()->HeaderViewInfo()) {
      int HeaderBottom = S->ClientToScreen(TPoint{0, ViewInfo()->HeaderViewInfo()->Bounds.Bottom}).Y;
      if (R.Top < HeaderBottom) OffsetRect(R, 0, HeaderBottom - R.Top);
    }
    FCustomizationForm->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    FCustomizationForm->Show();
  } else if (FCustomizationForm) {
    TcxGridTableCustomizationForm* Form = FCustomizationForm;
    FCustomizationForm = nullptr;
    if (!Form->ComponentState().Contains(csDestroying)) delete Form;
  }
  if (TcxCustomGrid* Grid = GridView()->Grid()) Grid->NotifySubscribers(gnkCustomization, nullptr);
  GridView()->DoCustomization();
}

TcxGridTableCustomizationForm* TcxGridTableController::CreateCustomizationForm() {
  return new TcxGridTableCustomizationForm(this);
}

void TcxGridTableController::RefreshCustomizationForm() {
  if (FCustomizationForm) FCustomizationForm->RefreshData();
}

// ---- drag objects

TcxGridTableView* TcxGridDragAndDropObject::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridDragAndDropObject::GridView());
}
TcxGridTableController* TcxGridDragAndDropObject::Controller() const { return GridView()->Controller(); }
TcxGridTableViewInfo* TcxGridDragAndDropObject::ViewInfo() const { return GridView()->ViewInfo(); }

void PaintGridHeaderImage(TcxCanvas* ACanvas, TcxGridTableView* AView, TcxGridColumn* AColumn, const String& ACaption,
                          TAlignment AAlignment, const TRect& R, TcxButtonState AState) {
  TcxCustomLookAndFeelPainterClass P = AView->GetPainter();
  TcxViewParams Params;
  AView->Styles()->GetHeaderParams(AColumn, Params);
  TRect Text = R;
  InflateRect(Text, -(P->HeaderEdgeWidth() + 2), -P->HeaderEdgeWidth());
  P->DrawHeader(ACanvas, R, Text, {}, cxBordersAll, AState, AAlignment, vaCenter, false,
                AView->OptionsView()->HeaderEndEllipsis(), ACaption, Params.Font, Params.TextColor, Params.Color);
}

namespace {
// A column's header drawn alone (drag pictures and the customization form's entries).
void PaintColumnHeaderImage(TcxCanvas* ACanvas, TcxGridColumn* AColumn, const TRect& R, TcxButtonState AState) {
  PaintGridHeaderImage(ACanvas, AColumn->GridView(), AColumn, AColumn->Caption(), AColumn->HeaderAlignmentHorz(), R, AState);
}
}  // namespace

// ---- moving a header

namespace {
// The screen's context that draws over every window, held for one drawing of the marks.
class TScreenOverWindows {
public:
  TScreenOverWindows() : FDC(GetDCEx(0, DCX_WINDOW | DCX_LOCKWINDOWUPDATE)) {}
  ~TScreenOverWindows() {
    if (FDC) ReleaseDC(0, FDC);
  }
  TScreenOverWindows(const TScreenOverWindows&) = delete;
  TScreenOverWindows& operator=(const TScreenOverWindows&) = delete;
  HDC DC() const { return FDC; }

private:
  HDC FDC;
};

void CopyPixels(HDC ADest, const TRect& ADestRect, HDC ASource, TPoint ASourceTopLeft) {
  ADest->BitBlt(ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASource, ASourceTopLeft.X,
                ASourceTopLeft.Y, SRCCOPY);
}

// The parts of A that B, which overlaps it, leaves uncovered: the strips left and right of
// B over A's full height, then those above and below B between them.
std::vector<TRect> StripsOutside(const TRect& A, const TRect& B) {
  std::vector<TRect> Strips;
  if (A.Left < B.Left) Strips.push_back(Rect(A.Left, A.Top, B.Left, A.Bottom));
  if (B.Right < A.Right) Strips.push_back(Rect(B.Right, A.Top, A.Right, A.Bottom));
  const int Left = std::max(int(A.Left), int(B.Left)), Right = std::min(int(A.Right), int(B.Right));
  if (A.Top < B.Top) Strips.push_back(Rect(Left, A.Top, Right, B.Top));
  if (B.Bottom < A.Bottom) Strips.push_back(Rect(Left, B.Bottom, Right, A.Bottom));
  return Strips;
}

constexpr int ArrowTileSize = 11;
}  // namespace

TcxCustomGridMovingObject::~TcxCustomGridMovingObject() {
  if (FScreenOverlay) RemoveScreenOverlay(FScreenOverlay);
  SetDragImageShown(false);
  SetArrowsShown(false);
}

TCursor TcxCustomGridMovingObject::GetDragAndDropCursor(bool Accepted) {
  if (Accepted) return crArrow;
  return CanRemove() ? TCursor(crcxGridRemove) : TCursor(crcxGridNoDrop);
}

void TcxCustomGridMovingObject::DirtyChanged() {
  if (Dirty())
    HideMarks();
  else
    ShowMarks();
}

void TcxCustomGridMovingObject::ShowMarks() {
  // The arrows lie under the picture: they change only with the picture off.
  const bool Arrows = IsValidDestination();
  if (Arrows != FArrowsShown) SetDragImageShown(false);
  SetArrowsShown(Arrows);
  SetDragImageShown(true);
}

void TcxCustomGridMovingObject::HideMarks() {
  SetDragImageShown(false);
  SetArrowsShown(false);
}

void TcxCustomGridMovingObject::BeforeScrolling() {
  FScrolling = true;
  HideMarks();
}

void TcxCustomGridMovingObject::AfterScrolling() {
  FScrolling = false;
  if (!Dirty()) ShowMarks();
}

TPoint TcxCustomGridMovingObject::GetDragImageHotSpot() {
  TRect Source = GetSourceItemBounds();
  if (!FDragImage || Source.Width() <= 0 || Source.Height() <= 0) return {0, 0};
  return {MulDiv(MouseDownPos().X - Source.Left, FDragImage->Width(), Source.Width()),
          MulDiv(MouseDownPos().Y - Source.Top, FDragImage->Height(), Source.Height())};
}

TRect TcxCustomGridMovingObject::GetSourceItemBounds() {
  if (TcxCustomGridCellViewInfo* Cell = GetSourceItemViewInfo()) return Cell->Bounds;
  if (IsSourceCustomizationForm())
    if (TcxCustomGridTableItemsListBox* List = GetCustomizationFormListBox()) {
      int Index = List->Items()->IndexOfObject(GetDragItem());
      if (Index >= 0) {
        TRect R = List->ItemRect(Index);
        TPoint TopLeft = Site()->ScreenToClient(List->ClientToScreen(TPoint{R.Left, R.Top}));
        return Rect(TopLeft.X, TopLeft.Y, TopLeft.X + R.Width(), TopLeft.Y + R.Height());
      }
    }
  return TRect();
}

void TcxCustomGridMovingObject::InitDragImage() {
  const TRect Source = GetSourceItemBounds();
  const int Width = std::max(int(Source.Width()), 0), Height = std::max(int(Source.Height()), 0);
  FDragImage = std::make_unique<TBitmap>(Width, Height);
  FDragImageCanvas = std::make_unique<TcxCanvas>(FDragImage->Canvas());
  FScreenSave = std::make_unique<TBitmap>(Width, Height);
  if (Width > 0 && Height > 0) PaintDragImage(FDragImageCanvas.get(), Rect(0, 0, Width, Height));
}

void TcxCustomGridMovingObject::BeginDragAndDrop() {
  InitDragImage();
  FHotSpot = GetDragImageHotSpot();
  FImagePlace = GetDragImageBounds(MousePoint()).TopLeft();
  // What the start of the drag changed in the view (the header no longer pressed) is on the
  // screen before the marks save it.
  Site()->Update();
  if (!FScreenOverlay)
    FScreenOverlay = AddScreenOverlay([this] { HideMarks(); },
                                      [this] {
                                        if (!Dirty() && !FScrolling) ShowMarks();
                                      });
  TcxGridDragAndDropObject::BeginDragAndDrop();
}

void TcxCustomGridMovingObject::DragAndDrop(TPoint P, bool& Accepted) {
  TcxGridDragAndDropObject::DragAndDrop(P, Accepted);
  // The picture follows the mouse.
  const TPoint Place = GetDragImageBounds(P).TopLeft();
  if (Place != FImagePlace) {
    FImagePlace = Place;
    if (FImageShown) MoveDragImage();
  }
  Controller()->CheckHorzDragScroll(P);
}

void TcxCustomGridMovingObject::EndDragAndDrop(bool Accepted) {
  TcxGridDragAndDropObject::EndDragAndDrop(Accepted);
  HideMarks();
  if (FScreenOverlay) RemoveScreenOverlay(FScreenOverlay);
  FScreenOverlay = 0;
  FDragImageCanvas.reset();
  FDragImage.reset();
  FScreenSave.reset();
  FArrowsSave.reset();
}

TRect TcxCustomGridMovingObject::GetArrowsClientBounds() { return ViewInfo()->Bounds; }

TRect TcxCustomGridMovingObject::GetArrowBounds(int AKind) {
  TRect Area = GetArrowAreaBounds(AKind);
  TRect Client = GetArrowsClientBounds();
  Area.Left = std::clamp(int(Area.Left), int(Client.Left), int(Client.Right) - 1);
  Area.Right = std::clamp(int(Area.Right), int(Client.Left), int(Client.Right) - 1);
  TRect R;
  if (AKind == 1)
    R = Rect(Area.Left - 5, Area.Top - 9, Area.Left + 6, Area.Top);
  else if (AKind == 3)
    R = Rect(Area.Left - 5, Area.Bottom, Area.Left + 6, Area.Bottom + 9);
  else if (AKind == 0)
    R = Rect(Area.Left - 9, Area.Top - 5, Area.Left, Area.Top + 6);
  else
    R = Rect(Area.Right, Area.Top - 5, Area.Right + 9, Area.Top + 6);
  const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
  OffsetRect(R, Origin.X, Origin.Y);
  return R;
}

std::vector<TPoint> TcxCustomGridMovingObject::ArrowPolygon(int AKind, const TRect& R) {
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  switch (AKind) {
    case 0: return {{L + 3, T}, {L + 3, T + 3}, {L, T + 3}, {L, B - 4}, {L + 3, B - 4}, {L + 3, B - 1}, {Rt - 1, T + 5}};
    case 1: return {{L + 3, T}, {Rt - 4, T}, {Rt - 4, T + 3}, {Rt - 1, T + 3}, {L + 5, B - 1}, {L, T + 3}, {L + 3, T + 3}};
    case 2: return {{Rt - 4, T}, {Rt - 4, T + 3}, {Rt - 1, T + 3}, {Rt - 1, B - 4}, {Rt - 4, B - 4}, {Rt - 4, B - 1}, {L, T + 5}};
    default: return {{L + 3, B - 1}, {Rt - 4, B - 1}, {Rt - 4, B - 4}, {Rt - 1, B - 4}, {L + 5, T}, {L, B - 4}, {L + 3, B - 4}};
  }
}

TRect TcxCustomGridMovingObject::GetDragImageBounds(TPoint P) {
  const TPoint Mouse = Site()->ClientToScreen(P);
  const TPoint TopLeft{Mouse.X - FHotSpot.X, Mouse.Y - FHotSpot.Y};
  const int Width = FDragImage ? FDragImage->Width() : 0, Height = FDragImage ? FDragImage->Height() : 0;
  return Rect(TopLeft.X, TopLeft.Y, TopLeft.X + Width, TopLeft.Y + Height);
}

TRect TcxCustomGridMovingObject::ImageBounds() const {
  const int Width = FDragImage ? FDragImage->Width() : 0, Height = FDragImage ? FDragImage->Height() : 0;
  return Rect(FImagePlace.X, FImagePlace.Y, FImagePlace.X + Width, FImagePlace.Y + Height);
}

void TcxCustomGridMovingObject::SetDragImageShown(bool Value) {
  if (FImageShown == Value) return;
  if (Value && (!FDragImage || FDragImage->Width() <= 0 || FDragImage->Height() <= 0)) return;
  TScreenOverWindows Screen;
  if (!Screen.DC()) return;
  const int Width = FDragImage->Width(), Height = FDragImage->Height();
  if (Value) {
    const TRect R = ImageBounds();
    CopyPixels(FScreenSave->Handle(), Rect(0, 0, Width, Height), Screen.DC(), R.TopLeft());
    CopyPixels(Screen.DC(), R, FDragImage->Handle(), {0, 0});
    FLastImagePlace = FImagePlace;
  } else {
    const TRect Last = Bounds(FLastImagePlace.X, FLastImagePlace.Y, Width, Height);
    CopyPixels(Screen.DC(), Last, FScreenSave->Handle(), {0, 0});
  }
  FImageShown = Value;
}

void TcxCustomGridMovingObject::MoveDragImage() {
  TScreenOverWindows Screen;
  if (!Screen.DC() || FImagePlace == FLastImagePlace) return;
  HDC DC = Screen.DC();
  TPixelDC* Save = FScreenSave->Handle();
  const int Width = FDragImage->Width(), Height = FDragImage->Height();
  const TRect Old = Bounds(FLastImagePlace.X, FLastImagePlace.Y, Width, Height);
  const TRect New = ImageBounds();
  TRect Common;
  if (IntersectRect(Common, Old, New)) {
    // The strips the picture leaves get their pixels back; the pixels saved under the part
    // it still covers move with it in the saved picture; the strips it comes onto are saved
    // from the screen, which shows them as they are.
    for (const TRect& Strip : StripsOutside(Old, New))
      CopyPixels(DC, Strip, Save, {Strip.Left - Old.Left, Strip.Top - Old.Top});
    TRect Kept = Common;
    OffsetRect(Kept, -New.Left, -New.Top);
    CopyPixels(Save, Kept, Save, {Common.Left - Old.Left, Common.Top - Old.Top});
    for (const TRect& Strip : StripsOutside(New, Old)) {
      TRect InSave = Strip;
      OffsetRect(InSave, -New.Left, -New.Top);
      CopyPixels(Save, InSave, DC, Strip.TopLeft());
    }
  } else {
    CopyPixels(DC, Old, Save, {0, 0});
    CopyPixels(Save, Rect(0, 0, Width, Height), DC, New.TopLeft());
  }
  CopyPixels(DC, New, FDragImage->Handle(), {0, 0});
  FLastImagePlace = FImagePlace;
}

void TcxCustomGridMovingObject::SetArrowsShown(bool Value) {
  if (FArrowsShown == Value) return;
  TScreenOverWindows Screen;
  if (!Screen.DC()) return;
  if (Value) {
    if (!FArrowsSave) FArrowsSave = std::make_unique<TBitmap>(2 * ArrowTileSize, ArrowTileSize);
    const int Kinds[2] = {GetArrowsKind(), GetArrowsKind() + 2};
    for (int I = 0; I < 2; ++I) {
      FArrowPlaces[I] = GetArrowBounds(Kinds[I]);
      const TRect Tile = Bounds(I * ArrowTileSize, 0, FArrowPlaces[I].Width(), FArrowPlaces[I].Height());
      CopyPixels(FArrowsSave->Handle(), Tile, Screen.DC(), FArrowPlaces[I].TopLeft());
    }
    TCanvas Canvas(Screen.DC());
    Canvas.Brush()->SetColor(clLime);
    Canvas.Pen()->SetColor(clBlack);
    for (int I = 0; I < 2; ++I) Canvas.Polygon(ArrowPolygon(Kinds[I], FArrowPlaces[I]));
  } else if (FArrowsSave) {
    for (int I = 1; I >= 0; --I)
      CopyPixels(Screen.DC(), FArrowPlaces[I], FArrowsSave->Handle(), {I * ArrowTileSize, 0});
  }
  FArrowsShown = Value;
}

void TcxGridColumnHeaderMovingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridMovingObject::Init(P, AHitTest);
  auto* H = static_cast<TcxCustomGridColumnHitTest*>(AHitTest);
  FColumn = H->Column;
  FSourceKind = H->ColumnContainerKind;
}

TcxCustomGridCellViewInfo* TcxGridColumnHeaderMovingObject::GetSourceItemViewInfo() {
  TcxGridTableViewInfo* Info = ViewInfo();
  if (FSourceKind == cckHeader && Info->HeaderViewInfo()) return Info->HeaderViewInfo()->FindItem(FColumn);
  if (FSourceKind == cckGroupByBox && FColumn->GroupIndex() >= 0 && FColumn->GroupIndex() < Info->GroupByBoxViewInfo()->Count())
    return Info->GroupByBoxViewInfo()->Items(FColumn->GroupIndex());
  return nullptr;
}

TcxCustomGridTableItemsListBox* TcxGridColumnHeaderMovingObject::GetCustomizationFormListBox() {
  TcxGridTableCustomizationForm* Form = Controller()->CustomizationForm();
  return Form ? Form->ColumnsListBox() : nullptr;
}

TObject* TcxGridColumnHeaderMovingObject::GetDragItem() { return FColumn; }

void TcxGridColumnHeaderMovingObject::BeginDragAndDrop() {
  if (TcxGridTableCustomizationForm* Form = Controller()->CustomizationForm()) Form->ActivateColumnsPage();
  Controller()->SetPressedColumn(nullptr);
  Controller()->SetMovingColumn(FColumn);
  TcxCustomGridMovingObject::BeginDragAndDrop();
}

std::unique_ptr<TcxGridColumnContainerZone> TcxGridColumnHeaderMovingObject::FindHeaderZone(TPoint P) {
  return ViewInfo()->HeaderViewInfo()->GetZone(P);
}

void TcxGridColumnHeaderMovingObject::DragAndDrop(TPoint P, bool& Accepted) {
  TcxGridTableViewInfo* Info = ViewInfo();
  TcxGridColumnContainerKind Kind = cckNone;
  std::unique_ptr<TcxGridColumnContainerZone> Zone;
  if (Controller()->IsPointOverCustomizationForm(Site()->ClientToScreen(P)))
    Kind = cckCustomizationForm;
  else if ((Zone = Info->GroupByBoxViewInfo()->GetZone(P)))
    Kind = cckGroupByBox;
  else if ((Zone = FindHeaderZone(P)))
    Kind = cckHeader;
  const bool SameZone = Zone ? Zone->SameZoneAs(FZone.get()) : !FZone;
  if (Kind != FDestinationKind || !SameZone) {
    FDestinationKind = Kind;
    FZone = std::move(Zone);
    SetDirty(true);
  }
  Accepted = Kind != cckNone;
  TcxCustomGridMovingObject::DragAndDrop(P, Accepted);
}

bool TcxGridColumnHeaderMovingObject::CanRemove() {
  if (FSourceKind == cckGroupByBox) return FColumn->CanGroup();
  if (FSourceKind == cckHeader)
    return FColumn->CanHide() && (GridView()->OptionsCustomize()->ColumnHiding || Controller()->Customization());
  return false;
}

bool TcxGridColumnHeaderMovingObject::IsPositionChanged() {
  if (FDestinationKind == cckHeader) {
    if (FSourceKind == cckGroupByBox || DestinationZone() < FColumn->VisibleIndex()) return true;
    return DestinationZone() > FColumn->VisibleIndex() + 1;
  }
  if (FDestinationKind == cckGroupByBox) {
    if (DestinationZone() < FColumn->GroupIndex()) return true;
    return DestinationZone() > FColumn->GroupIndex() + 1;
  }
  return false;
}

bool TcxGridColumnHeaderMovingObject::IsValidDestination() {
  switch (FDestinationKind) {
    case cckHeader: return !FColumn->IsVisible() || IsPositionChanged();
    case cckGroupByBox: return FColumn->GroupIndex() < 0 || IsPositionChanged();
    default: return false;
  }
}

void TcxGridColumnHeaderMovingObject::ChangeColumnPosition() {
  TcxGridTableView* View = GridView();
  if (DestinationZone() >= View->VisibleColumnCount()) {
    FColumn->SetIndex(View->ColumnCount() - 1);
    return;
  }
  int Index = View->VisibleColumns(DestinationZone())->Index();
  if (FColumn->Index() < Index) --Index;
  FColumn->SetIndex(Index);
}

void TcxGridColumnHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridMovingObject::EndDragAndDrop(Accepted);
  TcxGridTableController* C = Controller();
  C->SetMovingColumn(nullptr);
  if (!Accepted) return;
  TcxGridTableView* View = GridView();
  int GroupIndex = FColumn->GroupIndex();
  bool Moved = false;
  View->BeginUpdate();
  try {
    if (FDestinationKind == cckHeader && IsValidDestination()) {
      ChangeColumnPosition();
      if (FSourceKind == cckGroupByBox && FColumn->CanGroup()) FColumn->SetGroupIndex(-1);
      FColumn->SetVisible(true);
      Moved = true;
    } else if (FDestinationKind == cckGroupByBox && IsValidDestination() && FColumn->CanGroup()) {
      int Index = DestinationZone();
      if (GroupIndex >= 0 && GroupIndex < DestinationZone()) --Index;
      FColumn->SetGroupIndex(Index);
      if (FColumn->HidesOnGrouping() && FColumn->CanHide()) FColumn->SetVisible(false);
      Moved = true;
    } else if ((FDestinationKind == cckNone || FDestinationKind == cckCustomizationForm) && CanRemove()) {
      if (FSourceKind == cckHeader) {
        FColumn->SetVisible(false);
      } else {
        bool Show = FColumn->VisibleBeforeGrouping();
        FColumn->SetGroupIndex(-1);
        if (FDestinationKind != cckCustomizationForm && Show) FColumn->SetVisible(true);
      }
      Moved = true;
    }
  } catch (...) {
    View->EndUpdate();
    throw;
  }
  View->EndUpdate();
  if (FColumn->GroupIndex() != GroupIndex) C->MakeFocusedRecordVisible();
  if (Moved) View->DoColumnPosChanged(FColumn);
}

TRect TcxGridColumnHeaderMovingObject::GetArrowAreaBounds(int) {
  if (FDestinationKind != cckGroupByBox) return GetHeaderArrowAreaBounds();
  TcxGridGroupByBoxViewInfo* Box = ViewInfo()->GroupByBoxViewInfo();
  if (DestinationZone() < Box->Count()) {
    TRect R = Box->Items(DestinationZone())->Bounds;
    R.Left -= 2;
    if (DestinationZone() > 0) OffsetRect(R, 0, -(Box->GetRowStep() / 2));
    return R;
  }
  if (Box->Count() > 0) {
    TRect R = Box->Items(Box->Count() - 1)->Bounds;
    R.Left = R.Right + 2;
    return R;
  }
  TRect R = Box->Bounds;
  R.Left += 6;
  InflateRect(R, 0, -8);
  return R;
}

TRect TcxGridColumnHeaderMovingObject::GetHeaderArrowAreaBounds() {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  if (Header->Count() == 0) return Header->Bounds;
  if (DestinationZone() < Header->Count()) return Header->Items(DestinationZone())->Bounds;
  TRect R = Header->Items(Header->Count() - 1)->Bounds;
  R.Left = R.Right;
  return R;
}

void TcxGridColumnHeaderMovingObject::PaintDragImage(TcxCanvas* ACanvas, const TRect& R) {
  // An entry taken from the customization form looks as it does in the form's list.
  if (IsSourceCustomizationForm())
    if (TcxCustomGridTableItemsListBox* List = GetCustomizationFormListBox())
      if (int Index = List->Items()->IndexOfObject(FColumn); Index >= 0) {
        List->PaintEntry(ACanvas, Index, R, false);
        return;
      }
  if (auto* Cell = dynamic_cast<TcxGridColumnHeaderViewInfo*>(GetSourceItemViewInfo())) {
    // The header paints itself, marks and custom drawing included, on a picture of its own
    // size; off the view's canvas it is drawn at rest.
    TBitmap Image;
    Image.SetSize(Cell->Bounds.Width(), Cell->Bounds.Height());
    TcxCanvas ImageCanvas(Image.Canvas());
    const TPoint Origin{Cell->Bounds.Left, Cell->Bounds.Top};
    Cell->Offset(-Origin.X, -Origin.Y);
    try {
      Cell->Paint(&ImageCanvas);
    } catch (...) {
      Cell->Offset(Origin.X, Origin.Y);
      throw;
    }
    Cell->Offset(Origin.X, Origin.Y);
    ACanvas->Draw(R.Left, R.Top, &Image);
    return;
  }
  PaintColumnHeaderImage(ACanvas, FColumn, R, cxbsNormal);
}

void TcxCustomGridSizingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxGridDragAndDropObject::Init(P, AHitTest);
  FDestPoint = P;
}

TCursor TcxCustomGridSizingObject::GetDragAndDropCursor(bool) {
  return IsHorizontalSizing() ? TCursor(crcxGridHorzSize) : TCursor(crcxGridVertSize);
}

int TcxCustomGridSizingObject::GetDeltaSize() const {
  return const_cast<TcxCustomGridSizingObject*>(this)->IsHorizontalSizing() ? FDestPoint.X - MouseDownPos().X
                                                                            : FDestPoint.Y - MouseDownPos().Y;
}

void TcxCustomGridSizingObject::DragAndDrop(TPoint P, bool& Accepted) {
  TPoint Dest = IsHorizontalSizing() ? TPoint{P.X, FDestPoint.Y} : TPoint{FDestPoint.X, P.Y};
  if (Dest != FDestPoint) {
    FDestPoint = Dest;
    SetDirty(true);
  }
  Accepted = true;
  TcxGridDragAndDropObject::DragAndDrop(P, Accepted);
}

TRect TcxCustomGridSizingObject::GetSizingMarkBounds() {
  TRect Item = GetSizingItemBounds();
  TcxGridTableViewInfo* Info = ViewInfo();
  if (IsHorizontalSizing()) {
    int Right = Item.Left + GetCurrentSize();
    TRect Rows = Info->RecordsViewInfo()->Bounds;
    return Rect(Right - GetSizingMarkWidth(), Item.Top, Right, std::max(int(Rows.Bottom), int(Item.Bottom)));
  }
  int Bottom = Item.Top + GetCurrentSize();
  return Rect(Info->Bounds.Left, Bottom - GetSizingMarkWidth(), Info->Bounds.Right, Bottom);
}

void TcxCustomGridSizingObject::PaintMarks(TcxCanvas* ACanvas) { ACanvas->InvertRect(GetSizingMarkBounds()); }

void TcxCustomGridColumnSizingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  FColumn = static_cast<TcxCustomGridColumnHitTest*>(AHitTest)->Column;
}

TcxGridColumnHeaderViewInfo* TcxCustomGridColumnSizingObject::HeaderCell() const {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  return Header ? Header->FindItem(FColumn) : nullptr;
}

TRect TcxCustomGridColumnSizingObject::GetSizingItemBounds() {
  TcxGridColumnHeaderViewInfo* Cell = HeaderCell();
  if (!Cell) return TRect();
  TRect R = Cell->Bounds;
  R.Left = Cell->GetSizingOrigin();  // the column's own part of the cell
  return R;
}

int TcxGridColumnHorzSizingObject::GetCurrentSize() {
  int Size = TcxCustomGridColumnSizingObject::GetCurrentSize();
  if (TcxGridColumnHeaderViewInfo* Cell = HeaderCell()) Cell->CheckWidth(Size);
  return Size;
}

void TcxGridColumnHorzSizingObject::BeginDragAndDrop() {
  TcxGridColumnHeaderViewInfo* Cell = HeaderCell();
  FStartSize = Cell ? Cell->RealWidth() : Column()->Width();
  Controller()->SetSizingColumn(Column());
  TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

void TcxGridColumnHorzSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  TcxGridTableController* C = Controller();
  int Size = GetCurrentSize();
  C->SetSizingColumn(nullptr);
  if (!Accepted || Size == FStartSize) return;
  Column()->ApplyBestFitWidth(Size);
  GridView()->SizeChanged();
  GridView()->DoColumnSizeChanged(Column());
}

void TcxGridRowSizingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  TcxCustomGridRecord* Record = static_cast<TcxGridRecordHitTest*>(AHitTest)->GridRecord();
  FRecordIndex = Record ? Record->RecordIndex() : -1;
  FRowIndex = Record ? Record->Index() : -1;
}

TcxCustomGridRowViewInfo* TcxGridRowSizingObject::Row() const {
  TcxGridRowsViewInfo* Rows = ViewInfo()->RecordsViewInfo();
  for (int I = 0; Rows && I < Rows->Count(); ++I)
    if (Rows->Items(I)->GridRecord()->Index() == FRowIndex) return Rows->Items(I);
  return nullptr;
}

TRect TcxGridRowSizingObject::GetSizingItemBounds() {
  TcxCustomGridRowViewInfo* R = Row();
  return R ? R->Bounds : TRect();
}

int TcxGridRowSizingObject::GetCurrentSize() {
  const int Size = TcxCustomGridSizingObject::GetCurrentSize();
  TcxCustomGridRowViewInfo* R = Row();
  return R ? R->CheckHeight(Size) : std::max(0, Size);
}

void TcxGridRowSizingObject::BeginDragAndDrop() {
  TcxCustomGridRowViewInfo* R = Row();
  FStartSize = R ? R->Height() : 0;
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

void TcxGridRowSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  int Size = GetCurrentSize();
  if (!Accepted || Size == FStartSize) return;
  if (TcxCustomGridRowViewInfo* R = Row()) R->SetRowHeight(Size);
}

// ---- the customization form

TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox(TComponent* AOwner) : TListBox(AOwner) {
  SetColor(clBtnFace);
  SetSorted(true);
  SetStyle(lbOwnerDrawFixed);
}

void TcxCustomGridTableItemsListBox::RefreshItems() {
  if (!FGridView) return;
  const int Edge = FGridView->GetPainter()->HeaderEdgeWidth();
  // Thick header edges make a frame of their own; thin ones get the list's one-pixel frame.
  SetBorderStyle(Edge > 1 ? bsSingle : bsNone);
  // Entries are headers in the list's own font.
  TcxCanvas* Canvas = FGridView->ViewInfo()->Canvas();
  SetItemHeight(Canvas->FontHeight(Font()) + 2 * Edge + 4);
}

void TcxCustomGridTableItemsListBox::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  Params.WindowClassStyle |= CS_HREDRAW;
}

void TcxCustomGridTableItemsListBox::WndProc(TMessage& Message) {
  TListBox::WndProc(Message);
  if (BorderStyle() != bsNone || !HandleAllocated()) return;
  if (Message.Msg == WM_NCCALCSIZE) {
    if (auto* P = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)) InflateRect(P->rgrc[0], -1, -1);
  } else if (Message.Msg == WM_NCPAINT) {
    HDC DC = GetWindowDC(Handle());
    if (!DC) return;
    TRect W;
    GetWindowRect(Handle(), W);
    const TRect R = Rect(0, 0, W.Width(), W.Height());
    // A sunken outer edge: shadow at the top and left, highlight at the bottom and right.
    try {
      DC->FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1), SolidBrush(ColorToRGB(clBtnShadow)));
      DC->FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom), SolidBrush(ColorToRGB(clBtnShadow)));
      DC->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), SolidBrush(ColorToRGB(clBtnHighlight)));
      DC->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), SolidBrush(ColorToRGB(clBtnHighlight)));
    } catch (...) {
      ReleaseDC(Handle(), DC);
      throw;
    }
    ReleaseDC(Handle(), DC);
  }
}

void TcxCustomGridTableItemsListBox::PaintEntry(TcxCanvas* ACanvas, int AIndex, const TRect& R, bool AFocused) {
  // A plain header in the list's own font and the button colours, whatever the view's
  // header style.
  auto* Column = dynamic_cast<TcxGridColumn*>(Items()->Objects(AIndex));
  TcxCustomLookAndFeelPainterClass P = FGridView->GetPainter();
  TRect Text = R;
  InflateRect(Text, -(P->HeaderEdgeWidth() + 2), -P->HeaderEdgeWidth());
  P->DrawHeader(ACanvas, R, Text, {}, cxBordersAll, AFocused ? cxbsHot : cxbsNormal,
                Column ? Column->HeaderAlignmentHorz() : taCenter, vaCenter, false,
                FGridView->OptionsView()->HeaderEndEllipsis(), Items()->Strings(AIndex), Font(), clBtnText, clBtnFace);
  if (AFocused) {
    P->InvertHeader(ACanvas, R);
    TRect Focus = R;
    InflateRect(Focus, -2, -2);
    ACanvas->DrawFocusRect(Focus);
  }
}

void TcxCustomGridTableItemsListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TcxCanvas Canvas(this->Canvas());
  PaintEntry(&Canvas, Index, Rect, State.Contains(odFocused) || Index == ItemIndex());
}

void TcxCustomGridTableItemsListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  FDragIndex = Button == mbLeft ? ItemAtPos({X, Y}, true) : -1;
  FDragPoint = {X, Y};
  // The moves that leave the list for the grid still come here until the drag begins.
  if (FDragIndex >= 0) SetMouseCapture(true);
}

void TcxCustomGridTableItemsListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TListBox::MouseMove(Shift, X, Y);
  if (FDragIndex < 0 || !FGridView) return;
  if (PointInDragThreshold(FDragPoint, X, Y) && ItemAtPos({X, Y}, true) == FDragIndex) return;
  int Index = FDragIndex;
  FDragIndex = -1;
  SetMouseCapture(false);
  TcxGridSite* Site = FGridView->GetSite();
  TcxCustomGridHitTest* HitTest = CreateHitTest(Index);
  if (!Site || !HitTest || !HitTest->DragAndDropObjectClass()) return;
  // The drag runs in the site as if the press had been there.
  TPoint Down = Site->ScreenToClient(ClientToScreen(FDragPoint));
  Site->SetDragAndDropObjectClass(HitTest->DragAndDropObjectClass());
  auto* Object = dynamic_cast<TcxCustomGridDragAndDropObject*>(Site->DragAndDropObject());
  if (!Object) return;
  Object->Init(Down, HitTest);
  Site->BeginDragAndDrop();
  bool Accepted = false;
  Site->DragAndDrop(Site->ScreenToClient(ClientToScreen(TPoint{X, Y})), Accepted);
}

void TcxCustomGridTableItemsListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragIndex >= 0) SetMouseCapture(false);
  FDragIndex = -1;
  TListBox::MouseUp(Button, Shift, X, Y);
}

void TcxCustomGridTableItemsListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && FGridView && FGridView->GetSite()) FGridView->GetSite()->FinishDragAndDrop(false);
  TListBox::KeyDown(Key, Shift);
}

TcxGridColumn* TcxGridTableColumnsListBox::Columns(int AIndex) { return static_cast<TcxGridColumn*>(Items()->Objects(AIndex)); }

void TcxGridTableColumnsListBox::RefreshItems() {
  TcxCustomGridTableItemsListBox::RefreshItems();
  TcxGridTableView* View = GridView();
  if (!View) return;
  Items()->BeginUpdate();
  Items()->Clear();
  for (int I = 0; I < View->ColumnCount(); ++I) {
    TcxGridColumn* Column = View->Columns(I);
    if (!Column->Hidden() && !Column->Visible()) Items()->AddObject(Column->Caption(), Column);
  }
  Items()->EndUpdate();
}

TcxCustomGridHitTest* TcxGridTableColumnsListBox::CreateHitTest(int AIndex) {
  auto* H = GridHitTests().Instance<TcxGridColumnHeaderHitTest>(TPoint{0, 0});
  H->GridView = GridView();
  H->Column = Columns(AIndex);
  H->ColumnContainerKind = cckCustomizationForm;
  return H;
}

TcxGridTableCustomizationForm::TcxGridTableCustomizationForm(TcxGridTableController* AController)
    : TForm(nullptr), FController(AController) {
  SetCaption(cxLoadResourceString(&scxGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  if (TcxCustomGrid* Grid = AController->GridView()->Grid()) Font()->Assign(Grid->Font());
  TcxCanvas* Canvas = AController->GridView()->ViewInfo()->Canvas();
  FBorderSpacing = std::max(1, Canvas->FontHeight(Font()) / 6);
  OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  FCheckTimer = std::make_unique<TTimer>(nullptr);
  FCheckTimer->SetInterval(100);
  FCheckTimer->SetOnTimer([this](TObject* Sender) { CheckTimer(Sender); });
  FCheckTimer->SetEnabled(true);
}

TcxGridTableCustomizationForm::~TcxGridTableCustomizationForm() {
  FCheckTimer.reset();
  if (!FDetached && FController->FCustomizationForm == this) {
    FController->FCustomizationForm = nullptr;
    FController->SetCustomization(false);
  }
}

void TcxGridTableCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Owned by the grid's window: it floats over the grid and is hidden with it.
  Params.Style |= WS_POPUP;
  if (TcxGridSite* Site = FController->Site(); Site && Site->HandleAllocated()) Params.WndParent = Site->Handle();
}

TRect TcxGridTableCustomizationForm::GetContentBounds() {
  TRect R = ClientRect();
  InflateRect(R, -FBorderSpacing, -FBorderSpacing);
  return R;
}

TTabSheet* TcxGridTableCustomizationForm::AddPage(const String& ACaption, bool AVisible) {
  auto* Page = new TTabSheet(this);
  Page->SetPageControl(FPageControl);
  Page->SetCaption(ACaption);
  Page->SetTabVisible(AVisible);
  if (AVisible && !FPageControl->ActivePage()) FPageControl->SetActivePage(Page);
  return Page;
}

void TcxGridTableCustomizationForm::CreateTabSheets() {
  FColumnsPage = AddPage(cxLoadResourceString(&scxGridCustomizationFormColumnsPageCaption),
                         FController->GridView()->OptionsCustomize()->ColumnMoving);
}

void TcxGridTableCustomizationForm::CreateControls() {
  FPageControl = new TPageControl(this);
  TRect R = GetContentBounds();
  FPageControl->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FPageControl->SetParent(this);
  CreateTabSheets();
  FColumnsListBox = new TcxGridTableColumnsListBox(this);
  FColumnsListBox->SetGridView(FController->GridView());
  FColumnsListBox->SetAlign(alClient);
  FColumnsListBox->SetParent(FColumnsPage);
  FColumnsListBox->RefreshItems();
}

void TcxGridTableCustomizationForm::RefreshData() { FColumnsListBox->RefreshItems(); }

void TcxGridTableCustomizationForm::ActivateColumnsPage() {
  if (FColumnsPage->TabVisible()) FPageControl->SetActivePage(FColumnsPage);
}

void TcxGridTableCustomizationForm::CheckTimer(TObject*) {
  // While the application is minimised the form stays out of sight.
  if (TCustomForm* Main = Application->MainForm(); Main && Main->HandleAllocated() && IsIconic(Main->Handle())) {
    if (IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
    return;
  }
  TcxGridSite* Site = FController->Site();
  if (!Site || !Site->HandleAllocated() || !IsWindowVisible(Site->Handle())) {
    // Not freed inside its own timer's tick: released once the tick is over.
    FCheckTimer->SetEnabled(false);
    FController->FCustomizationForm = nullptr;
    FController->SetCustomization(false);
    FDetached = true;  // the view may be gone before the form is
    Release();
    return;
  }
  if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

// ---- the view's user events

void TcxGridTableView::DoColumnPosChanged(TcxGridColumn* AColumn) {
  if (auto Handler = OnColumnPosChanged) Handler(this, AColumn);
}

void TcxGridTableView::DoColumnSizeChanged(TcxGridColumn* AColumn) {
  if (auto Handler = OnColumnSizeChanged) Handler(this, AColumn);
}

void TcxGridTableView::DoCustomization() {
  if (auto Handler = OnCustomization) Handler(this);
}

bool TcxGridTableView::DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo) {
  bool Done = false;
  if (auto Handler = OnCustomDrawPartBackground) Handler(this, ACanvas, AViewInfo, Done);
  return Done;
}

bool TcxGridTableView::IsEqualHeightRecords() {
  TcxGridTableOptionsView* O = OptionsView();
  const bool LastRowLine = O->GridLines() == glVertical && O->RowSeparatorWidth() == 0;
  return !O->CellAutoHeight() && !LastRowLine && !Preview()->Visible() &&
         DataController()->Groups()->GetLevelCount() == 0 && !HasDetailLevels();
}

TcxGridTableView::~TcxGridTableView() {
  // A drag of a header or an edge that still runs ends as not dropped while the columns are
  // all there: a drop would change a view being freed.
  if (TcxGridSite* S = GetSite()) S->FinishDragAndDrop(false);
  if (auto* C = dynamic_cast<TcxGridTableController*>(TcxCustomGridView::Controller())) C->SetCustomization(false);
}

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_CLASS(TcxGridColumn, TcxCustomGridTableItem)
TRAVEL_IMPLEMENT_CLASS(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableSummaryItem, TcxDataSummaryItem)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
TRAVEL_IMPLEMENT_CLASS(TcxGridPreview, TcxCustomGridOptions)

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridGroupFootersMode, "gfInvisible", "gfVisibleWhenExpanded", "gfAlwaysVisible")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridPreviewPlace, "ppBottom", "ppTop")

// The stream creates these by their class names.
[[maybe_unused]] static const bool TableClassesRegistered = [] {
  RegisterClasses({TcxGridColumn::StaticClass(), TcxGridTableViewStyleSheet::StaticClass()});
  return true;
}();

TRAVEL_PUBLISHED(TcxGridColumnStyles) {
  using S = TcxGridColumnStyles;
  cxPublishStyleSlot(P, "Footer", csFooter);
  cxPublishStyleSlot(P, "Header", csHeader);
  P.Property("OnGetFooterStyle", &S::OnGetFooterStyle, &S::OnGetFooterStyle);
  P.Property("OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::OnGetHeaderStyle);
}

TRAVEL_PUBLISHED(TcxGridTableViewStyles) {
  cxPublishStyleSlot(P, "FilterBox", vsFilterBox);
  cxPublishStyleSlot(P, "Footer", vsFooter);
  cxPublishStyleSlot(P, "Group", vsGroup);
  cxPublishStyleSlot(P, "GroupByBox", vsGroupByBox);
  cxPublishStyleSlot(P, "Header", vsHeader);
  cxPublishStyleSlot(P, "NewItemRowInfoText", vsNewItemRowInfoText);
  cxPublishStyleSlot(P, "Indicator", vsIndicator);
  cxPublishStyleSlot(P, "Preview", vsPreview);
  using S = TcxGridTableViewStyles;
  P.Property("OnGetFooterStyle", &S::OnGetFooterStyle, &S::OnGetFooterStyle);
  P.Property("OnGetGroupStyle", &S::OnGetGroupStyle, &S::OnGetGroupStyle);
  P.Property("OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::OnGetHeaderStyle);
  P.Property("OnGetPreviewStyle", &S::OnGetPreviewStyle, &S::OnGetPreviewStyle);
}

TRAVEL_PUBLISHED(TcxGridTableViewStyleSheet) {
  P.Property("Styles", &TcxGridTableViewStyleSheet::GetStyles,
             [](TcxGridTableViewStyleSheet& Self, TcxGridTableViewStyles* Value) { Self.SetStyles(Value); });
}

TRAVEL_PUBLISHED(TcxGridTableBackgroundBitmaps) {
  cxPublishBitmapSlot(P, "FilterBox", bbFilterBox);
  cxPublishBitmapSlot(P, "Footer", bbFooter);
  cxPublishBitmapSlot(P, "Header", bbHeader);
  cxPublishBitmapSlot(P, "Group", bbGroup);
  cxPublishBitmapSlot(P, "GroupByBox", bbGroupByBox);
  cxPublishBitmapSlot(P, "Indicator", bbIndicator);
  cxPublishBitmapSlot(P, "Preview", bbPreview);
}

// A summary's column is a reference to the column (its index where it has no name the
// reader finds again).
TRAVEL_PUBLISHED(TcxGridTableSummaryItem) {
  using S = TcxGridTableSummaryItem;
  P.Property("Column", &S::Column, &S::SetColumn);
}

TRAVEL_PUBLISHED(TcxGridTableSummaryGroupItemLink) {
  using S = TcxGridTableSummaryGroupItemLink;
  P.Property("Column", &S::Column, &S::SetColumn);
}

TRAVEL_PUBLISHED(TcxGridPreview) {
  using O = TcxGridPreview;
  P.Property("AutoHeight", &O::AutoHeight, &O::SetAutoHeight).Default(true);
  // A reference to the column (its index where it has no name the reader finds again).
  P.Property("Column", &O::Column, &O::SetColumn);
  P.Property("LeftIndent", &O::LeftIndent, &O::SetLeftIndent).Default(20);
  P.Property("MaxLineCount", &O::MaxLineCount, &O::SetMaxLineCount).Default(3);
  P.Property("Place", &O::Place, &O::SetPlace).Default(ppBottom);
  P.Property("RightIndent", &O::RightIndent, &O::SetRightIndent).Default(5);
  P.Property("Visible", &O::Visible, &O::SetVisible).Default(false);
}
TRAVEL_IMPLEMENT_CLASS(TcxGridTableOptionsSelection, TcxCustomGridTableOptionsSelection)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableOptionsData, TcxCustomGridTableOptionsData)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)

TRAVEL_PUBLISHED(TcxGridColumn) {
  using C = TcxGridColumn;
  // Until assigned the footer follows the editor's default alignment (a database column's
  // field's alignment); an assigned value the same as that default is not stored either.
  P.Property("FooterAlignmentHorz", &C::FooterAlignmentHorz, &C::SetFooterAlignmentHorz)
      .NoDefault()
      .Stored(&C::IsFooterAlignmentHorzStored);
  P.Property("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(-1);
  // No declared default: written when they differ from the item's (left, top).
  P.Property("HeaderAlignmentHorz", &C::HeaderAlignmentHorz, &C::SetHeaderAlignmentHorz)
      .NoDefault()
      .Stored([](C& O) { return O.HeaderAlignmentHorz() != taLeftJustify; });
  P.Property("HeaderAlignmentVert", &C::HeaderAlignmentVert, &C::SetHeaderAlignmentVert)
      .NoDefault()
      .Stored([](C& O) { return O.HeaderAlignmentVert() != vaTop; });
  P.Property("HeaderGlyph", &C::HeaderGlyph, &C::SetHeaderGlyph).Stored([](C& O) { return !O.HeaderGlyph()->Empty(); });
  P.Property("HeaderGlyphAlignmentHorz", &C::HeaderGlyphAlignmentHorz, &C::SetHeaderGlyphAlignmentHorz)
      .Default(taLeftJustify);
  P.Property("HeaderGlyphAlignmentVert", &C::HeaderGlyphAlignmentVert, &C::SetHeaderGlyphAlignmentVert)
      .Default(vaCenter);
  P.Property("Hidden", &C::Hidden, &C::SetHidden).Default(false).Stored([](C& O) { return !O.IsPreview(); });
  P.Property("MinWidth", &C::AssignedMinWidth, &C::SetMinWidth).Default(20);
  // A column's options are always the column kind (made with the column).
  P.Property("Options", [](C& O) { return static_cast<TcxGridColumnOptions*>(&O.Options()); });
  P.Property("SortOrder", &C::SortOrder, &C::SetSortOrder).Default(soNone);
  P.Property("Styles", &C::Styles, [](C& O, TcxGridColumnStyles* V) { O.SetStyles(V); });
  // Until assigned the width follows the field or the default.
  P.Property("Width", &C::Width, &C::SetWidth).NoDefault().Stored(&C::IsWidthAssigned);
  P.Property("OnCustomDrawFooterCell", &C::OnCustomDrawFooterCell, &C::OnCustomDrawFooterCell);
  P.Property("OnCustomDrawHeader", &C::OnCustomDrawHeader, &C::OnCustomDrawHeader);
  P.Property("OnHeaderClick", &C::OnHeaderClick, &C::OnHeaderClick);
  P.Property("OnGetFilterDisplayText", &C::OnGetFilterDisplayText, &C::OnGetFilterDisplayText);
  P.Property("OnGetFilterValues", &C::OnGetFilterValues, &C::OnGetFilterValues);
  P.Property("OnUserFiltering", &C::OnUserFiltering, &C::OnUserFiltering);
}

// The settings held by the record views' common base are published here, among the table
// view's own in their alphabetical places: a form lists and writes them in that order.
TRAVEL_PUBLISHED(TcxGridTableOptionsView) {
  using O = TcxGridTableOptionsView;
  P.Property("CellAutoHeight", &O::CellAutoHeight, &O::SetCellAutoHeight).Default(false);
  P.Property("CellEndEllipsis", &O::CellEndEllipsis, &O::SetCellEndEllipsis).Default(false);
  P.Property("CellTextMaxLineCount", &O::CellTextMaxLineCount, &O::SetCellTextMaxLineCount).Default(0);
  P.Property("ColumnAutoWidth", &O::ColumnAutoWidth, &O::SetColumnAutoWidth).Default(false);
  P.Property("DataRowHeight", &O::DataRowHeight, &O::SetDataRowHeight).Default(0);
  P.Property("ExpandButtonsForEmptyDetails", &O::ExpandButtonsForEmptyDetails, &O::SetExpandButtonsForEmptyDetails)
      .Default(true);
  P.Property("Footer", &O::Footer, &O::SetFooter).Default(false);
  P.Property("GridLineColor", &O::GridLineColor, &O::SetGridLineColor).Type(TypeInfoTColor()).Default(clGridDefault);
  P.Property("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
  P.Property("GroupByBox", &O::GroupByBox, &O::SetGroupByBox).Default(true);
  P.Property("GroupFooters", &O::GroupFooters, &O::SetGroupFooters).Default(gfInvisible);
  P.Property("GroupRowHeight", &O::GroupRowHeight, &O::SetGroupRowHeight).Default(0);
  P.Property("Header", &O::Header, &O::SetHeader).Default(true);
  P.Property("HeaderAutoHeight", &O::HeaderAutoHeight, &O::SetHeaderAutoHeight).Default(false);
  P.Property("HeaderEndEllipsis", &O::HeaderEndEllipsis, &O::SetHeaderEndEllipsis).Default(false);
  P.Property("HeaderHeight", &O::HeaderHeight, &O::SetHeaderHeight).Default(0);
  P.Property("Indicator", &O::Indicator, &O::SetIndicator).Default(false);
  P.Property("IndicatorWidth", &O::IndicatorWidth, &O::SetIndicatorWidth).Default(12);
  P.Property("Navigator", &O::Navigator, &O::SetNavigator).Default(false);
  P.Property("NavigatorOffset", &O::NavigatorOffset, &O::SetNavigatorOffset).Default(50);
  P.Property("NewItemRow", &O::NewItemRow, &O::SetNewItemRow).Default(false);
  P.Property("NewItemRowInfoText", &O::NewItemRowInfoText, &O::SetNewItemRowInfoText).Stored([](O& Self) {
    return Self.NewItemRowInfoText() != cxLoadResourceString(&scxGridNewItemRowInfoText);
  });
  P.Property("NewItemRowSeparatorColor", &O::NewItemRowSeparatorColor, &O::SetNewItemRowSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clGridDefault);
  P.Property("NewItemRowSeparatorWidth", &O::NewItemRowSeparatorWidth, &O::SetNewItemRowSeparatorWidth).Default(6);
  P.Property("RowSeparatorColor", &O::RowSeparatorColor, &O::SetRowSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clGridDefault);
  P.Property("RowSeparatorWidth", &O::RowSeparatorWidth, &O::SetRowSeparatorWidth).Default(0);
  P.Property("ShowEditButtons", &O::ShowEditButtons, &O::SetShowEditButtons).Default(gsebNever);
}

TRAVEL_PUBLISHED(TcxGridTableOptionsCustomize) {
  using O = TcxGridTableOptionsCustomize;
  P.Property("ColumnFiltering", &O::ColumnFiltering, &O::SetColumnFiltering).Default(true);
  P.Property("ColumnGrouping", [](O& Self) { return Self.ItemGrouping; }, [](O& Self, bool Value) { Self.ItemGrouping = Value; }).Default(true);
  P.Property("ColumnHiding", &O::ColumnHiding, &O::ColumnHiding).Default(false);
  P.Property("ColumnHidingOnGrouping", &O::ColumnHidingOnGrouping, &O::ColumnHidingOnGrouping).Default(true);
  P.Property("ColumnHorzSizing", &O::ColumnHorzSizing, &O::SetColumnHorzSizing).Default(true);
  P.Property("ColumnMoving", [](O& Self) { return Self.ItemMoving; }, [](O& Self, bool Value) { Self.ItemMoving = Value; }).Default(true);
  P.Property("ColumnSorting", [](O& Self) { return Self.ItemSorting; }, [](O& Self, bool Value) { Self.ItemSorting = Value; }).Default(true);
  P.Property("DataRowSizing", &O::DataRowSizing, &O::DataRowSizing).Default(false);
  P.Property("GroupRowSizing", &O::GroupRowSizing, &O::GroupRowSizing).Default(false);
}

TRAVEL_PUBLISHED(TcxGridTableView) {
  using V = TcxGridTableView;
  // The view's settings objects, of the table view's own kinds so that a script reaches
  // their members by name; assigning one copies it into the view's own.
  P.Property("BackgroundBitmaps", &V::BackgroundBitmaps, [](V& Self, TcxGridTableBackgroundBitmaps* Value) {
    Self.BackgroundBitmaps()->Assign(Value);
  });
  P.Property(
      "Filtering", [](V& Self) { return static_cast<TcxGridTableFiltering*>(Self.Filtering()); },
      [](V& Self, TcxGridTableFiltering* Value) { Self.Filtering()->Assign(Value); });
  P.Property(
      "OptionsBehavior", [](V& Self) { return static_cast<TcxGridTableOptionsBehavior*>(Self.OptionsBehavior()); },
      [](V& Self, TcxGridTableOptionsBehavior* Value) { Self.OptionsBehavior()->Assign(Value); });
  P.Property("OptionsCustomize", &V::OptionsCustomize,
             [](V& Self, TcxGridTableOptionsCustomize* Value) { Self.OptionsCustomize()->Assign(Value); });
  P.Property(
      "OptionsData", [](V& Self) { return static_cast<TcxGridTableOptionsData*>(Self.OptionsData()); },
      [](V& Self, TcxGridTableOptionsData* Value) { Self.OptionsData()->Assign(Value); });
  P.Property(
      "OptionsSelection", [](V& Self) { return static_cast<TcxGridTableOptionsSelection*>(Self.OptionsSelection()); },
      [](V& Self, TcxGridTableOptionsSelection* Value) { Self.OptionsSelection()->Assign(Value); });
  P.Property("OptionsView", &V::OptionsView,
             [](V& Self, TcxGridTableOptionsView* Value) { Self.OptionsView()->Assign(Value); });
  P.Property("Preview", &V::Preview, [](V& Self, TcxGridPreview* Value) { Self.Preview()->Assign(Value); });
  P.Property("Styles", &V::Styles, [](V& Self, TcxGridTableViewStyles* Value) { Self.Styles()->Assign(Value); });
  P.Property("OnColumnHeaderClick", &V::OnColumnHeaderClick, &V::OnColumnHeaderClick);
  P.Property("OnColumnPosChanged", &V::OnColumnPosChanged, &V::OnColumnPosChanged);
  P.Property("OnColumnSizeChanged", &V::OnColumnSizeChanged, &V::OnColumnSizeChanged);
  P.Property("OnCustomDrawColumnHeader", &V::OnCustomDrawColumnHeader, &V::OnCustomDrawColumnHeader);
  P.Property("OnCustomDrawFooterCell", &V::OnCustomDrawFooterCell, &V::OnCustomDrawFooterCell);
  P.Property("OnCustomDrawGroupCell", &V::OnCustomDrawGroupCell, &V::OnCustomDrawGroupCell);
  P.Property("OnCustomDrawIndicatorCell", &V::OnCustomDrawIndicatorCell, &V::OnCustomDrawIndicatorCell);
  P.Property("OnCustomDrawPartBackground", &V::OnCustomDrawPartBackground, &V::OnCustomDrawPartBackground);
  P.Property("OnCustomization", &V::OnCustomization, &V::OnCustomization);
  P.Property("OnFilterControlDialogShow", &V::OnFilterControlDialogShow, &V::OnFilterControlDialogShow);
  P.Property("OnLeftPosChanged", &V::OnLeftPosChanged, &V::OnLeftPosChanged);
}
