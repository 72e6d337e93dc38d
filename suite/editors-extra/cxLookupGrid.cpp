/*
 * Shows the rows of a data controller in sizeable, sortable columns, either as a plain control or
 * inside a popup. Changes to columns, options, font or data end in LayoutChanged or InvalidateAll,
 * which recalculate the view info, invalidate the window and update the scroll bar; the painter
 * then draws from that finished layout. Mouse and keyboard input moves the focus through the data
 * controller, whose notifications come back to the grid and trigger the same recalculation.
 * BeginUpdate and EndUpdate gather column and option changes, so that a batch of them costs one
 * layout. Layout runs in a fixed order: headers first, then rows, then the empty areas left over.
 */
#include "suite/editors-extra/cxLookupGrid.h"

#include <algorithm>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/data/cxDataTypeInfo.h"
#include "suite/data/cxTryFinally.h"
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxScreenCanvas.h"

TRAVEL_IMPLEMENT_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
TRAVEL_IMPLEMENT_CLASS(TcxLookupGridColumn, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TcxLookupGridColumns, TCollection)
TRAVEL_IMPLEMENT_CLASS(TcxLookupGridOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupGrid, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxLookupGridDataController, TcxDataController)

namespace {
// Auto-scroll while a pressed mouse is dragged above or below the rows.
constexpr int ScrollTimerInterval = 50;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Columns

bool TcxLookupGridDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  (void)AIsCurrencyValueAccepted;
  // The provider is owned by its column. A column without a grid or an index has no item in the
  // data controller to ask, so the answer is then false.
  auto* Column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  if (Column == nullptr || Column->Grid() == nullptr || Column->Index() < 0) return false;
  return Column->Grid()->DataController()->GetItemTextStored(Column->Index());
}

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// The grid is locked while the provider is made and the base step runs, so changes reported on the
// way wait for the matching EndUpdate. A column whose collection is not a grid's collection skips
// the lock.
void TcxLookupGridColumn::AfterConstruction() {
  auto* Columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  TcxCustomLookupGrid* G = Columns != nullptr ? Columns->Grid() : nullptr;
  if (G != nullptr) G->BeginUpdate();
  cxTryFinally([&] {
    FDefaultValuesProvider.reset(CreateAs<TcxCustomEditDefaultValuesProvider>(GetDefaultValuesProviderClass(), this));
    TCollectionItem::AfterConstruction();
  }, [&] {
    if (G != nullptr) G->EndUpdate();
  });
}

// The repository item holds this column as a listener; without the removal it would go on
// notifying a destroyed object.
TcxLookupGridColumn::~TcxLookupGridColumn() {
  if (FRepositoryItem != nullptr) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
}

// The grid is reached through the owning collection. The result is null for a column with no
// collection or with one of another class, so callers test it before use.
TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  auto* Columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  return Columns != nullptr ? Columns->Grid() : nullptr;
}

// Copies another column's settings under a collection lock, so the many setters end in one update.
// Defaults are restored first, which leaves caption and width unassigned unless the source has its
// own; a derived width therefore stays derived instead of being frozen at the source's current
// value.
void TcxLookupGridColumn::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxLookupGridColumn*>(Source);
  if (S == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* C = Collection();
  if (C != nullptr) C->BeginUpdate();
  cxTryFinally([&] {
    RestoreDefaults();
    if (S->FCaptionAssigned) SetCaption(S->FCaption);
    SetHeaderAlignment(S->FHeaderAlignment);
    SetMinWidth(S->FMinWidth);
    SetFixed(S->FFixed);
    SetSorting(S->FSorting);
    // The sort order is kept in the data controller and not in the column, so it can be copied
    // only when both columns sit in a grid and have an index.
    if (Grid() != nullptr && S->Grid() != nullptr && S->Index() >= 0 && Index() >= 0) SetSortOrder(S->SortOrder());
    SetRepositoryItem(S->FRepositoryItem);
    if (S->FWidthAssigned) SetWidth(S->FWidth);
  }, [&] {
    if (C != nullptr) C->EndUpdate();
  });
}

// Even an empty caption counts as assigned, and that flag decides whether the caption is stored.
// There is no test for an equal value here, because setting the same text must still turn the flag
// on.
void TcxLookupGridColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FCaptionAssigned = true;
  ColumnChanged();
}

void TcxLookupGridColumn::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  ColumnChanged();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (FHeaderAlignment == Value) return;
  FHeaderAlignment = Value;
  ColumnChanged();
}

// The check runs on reading as well as in SetWidth, because a default width has never passed
// through the setter.
int TcxLookupGridColumn::Width() const {
  int W = FWidthAssigned ? FWidth : GetDefaultWidth();
  CheckWidth(W);
  return W;
}

// From here on the column has its own width, and GetDefaultWidth is no longer consulted until
// RestoreDefaults clears the flag.
void TcxLookupGridColumn::SetWidth(int Value) {
  CheckWidth(Value);
  FWidth = Value;
  FWidthAssigned = true;
  ColumnChanged();
}

// A negative minimum becomes 0. Example: with an assigned width of 50, a minimum of 80 raises the
// width to 80; lowering the minimum to 20 afterwards leaves the width at 80.
void TcxLookupGridColumn::SetMinWidth(int Value) {
  FMinWidth = std::max(0, Value);
  // A width below the new minimum becomes the minimum, and the column's own width from then on.
  if ((FWidthAssigned ? FWidth : GetDefaultWidth()) < FMinWidth) {
    FWidth = FMinWidth;
    FWidthAssigned = true;
  }
  ColumnChanged();
}

// Asks the data controller by column index, so it depends on item indexes and column indexes
// staying equal. A detached column reports soNone.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() const {
  TcxCustomLookupGrid* G = Grid();
  return G != nullptr && G->DataController() != nullptr && Index() >= 0 ? G->DataController()->GetItemSortOrder(Index())
                                                                       : soNone;
}

// Silently does nothing for a detached column, since there is no controller to hold the order. The
// column is reported as changed so that the header's sort arrow is laid out again.
void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  TcxCustomLookupGrid* G = Grid();
  if (G == nullptr || G->DataController() == nullptr || Index() < 0) return;
  G->DataController()->ChangeSorting(Index(), Value);
  ColumnChanged();
}

// Moves the listener registration from the old item to the new one. The early return for an equal
// item keeps the column from being registered twice, which a single RemoveListener might not undo.
void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value != nullptr && Value->IsBeingRemoved()) Value = nullptr;  // it would not tell the column it is gone
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem != nullptr) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem != nullptr) FRepositoryItem->AddListener(this);
  ColumnChanged();
}

// Like the sort order, the value type belongs to the controller's item. Null means the column is
// detached.
TcxValueTypeClass TcxLookupGridColumn::ValueTypeClass() const {
  TcxCustomLookupGrid* G = Grid();
  if (G == nullptr || G->DataController() == nullptr || Index() < 0) return nullptr;
  return G->DataController()->GetItemValueTypeClass(Index());
}

void TcxLookupGridColumn::SetValueTypeClass(TcxValueTypeClass Value) {
  TcxCustomLookupGrid* G = Grid();
  if (G == nullptr || G->DataController() == nullptr || Index() < 0) return;
  G->DataController()->ChangeValueTypeClass(Index(), Value);
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetDefaultRepositoryItem() {
  // The registry's default item (the text editor); a dataset grid's column answers by field.
  TcxEditDataRegisteredRepositoryItems* Items = GetEditDataRegisteredRepositoryItems();
  return Items != nullptr ? Items->DefaultRepositoryItem() : nullptr;
}

// Tries three sources in turn: the column's own item, the registry's default, and last a private
// text item that is made on first need and kept for the column's lifetime. The column does not
// listen to the last two.
TcxEditRepositoryItem* TcxLookupGridColumn::GetActualRepositoryItem() {
  if (FRepositoryItem != nullptr) return FRepositoryItem;
  if (TcxEditRepositoryItem* Item = GetDefaultRepositoryItem()) return Item;
  if (!FOwnTextItem) {
    FOwnTextItem = std::make_unique<TcxEditRepositoryTextItem>(nullptr);
    // Called by hand because make_unique runs nothing beyond the constructor.
    FOwnTextItem->AfterConstruction();
  }
  return FOwnTextItem.get();
}

// The properties belong to the repository item, and several columns may share one item. Anything
// set on them for one column must be put back afterwards, as FreeColumnViewData does.
TcxCustomEditProperties* TcxLookupGridColumn::GetProperties() {
  TcxEditRepositoryItem* Item = GetActualRepositoryItem();
  return Item != nullptr ? Item->Properties() : nullptr;
}

// Repository item and sort order are left as they are. The values set here agree with the defaults
// declared for the published properties at the end.
void TcxLookupGridColumn::RestoreDefaults() {
  FCaptionAssigned = false;
  FCaption.clear();
  FWidthAssigned = false;
  FWidth = 0;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  ColumnChanged();
}

// The item is already going away, so the pointer is dropped without RemoveListener. The next call
// of GetActualRepositoryItem falls back to the default item.
void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* AItem) {
  if (AItem == FRepositoryItem) {
    FRepositoryItem = nullptr;
    ColumnChanged();
  }
}

void TcxLookupGridColumn::PropertiesChanged(TcxEditRepositoryItem* AItem) {
  (void)AItem;
  ColumnChanged();
}

TPersistent* TcxLookupGridColumns::GetOwner() { return FGrid; }

// Each column reports a change of its own; the lock turns them into a single update.
void TcxLookupGridColumns::RestoreDefaults() {
  BeginUpdate();
  cxTryFinally([&] {
    for (int I = 0; I < Count(); ++I) Column(I)->RestoreDefaults();
  }, [&] { EndUpdate(); });
}

// Keeps the controller's items in step with the columns. Every action other than cnAdded takes the
// removal path. While the grid is being destroyed nothing is removed one by one, since the
// controller is about to go as a whole.
void TcxLookupGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  auto* Column = static_cast<TcxLookupGridColumn*>(Item);
  if (Action == cnAdded) FGrid->AddColumn(Column);
  else if (!FGrid->FDestroying) FGrid->RemoveColumn(Column);
}

// A null item stands for a change to the collection as a whole. Layout is skipped while the grid
// is loading; Loaded asks for it once when everything has been read.
void TcxLookupGridColumns::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  // A move renumbers the data controller's items with the columns.
  if (Item == nullptr && FGrid->DataController() != nullptr) FGrid->DataController()->UpdateItemIndexes();
  if (!FGrid->IsLoading()) FGrid->Changed(1);
}

// ---------------------------------------------------------------------------------------------
// Options

void TcxLookupGridOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The lock folds the setters' change reports into one layout. ColumnSorting is copied straight
  // into its field because it is read when a header is clicked and has no part in the layout.
  FGrid->BeginUpdate();
  cxTryFinally([&] {
    SetAnsiSort(S->AnsiSort());
    SetCaseInsensitive(S->CaseInsensitive());
    FColumnSorting = S->FColumnSorting;
    SetGridLines(S->FGridLines);
    SetRowSelect(S->FRowSelect);
    SetShowHeader(S->FShowHeader);
  }, [&] { FGrid->EndUpdate(); });
}

// AnsiSort and CaseInsensitive have no field here; they are members of the controller's option
// set, and read as false while there is no controller.
bool TcxLookupGridOptions::ControllerOption(TcxDataControllerOption AOption) const {
  return FGrid != nullptr && FGrid->DataController() != nullptr && FGrid->DataController()->Options().Contains(AOption);
}

// Changes a copy of the set and hands the whole set back, so the other options survive. Without a
// controller the value is dropped and not remembered.
void TcxLookupGridOptions::SetControllerOption(TcxDataControllerOption AOption, bool Value) {
  if (FGrid == nullptr || FGrid->DataController() == nullptr) return;
  TcxDataControllerOptions O = FGrid->DataController()->Options();
  if (Value) O.Include(AOption);
  else O.Exclude(AOption);
  FGrid->DataController()->SetOptions(O);
}

bool TcxLookupGridOptions::AnsiSort() const { return ControllerOption(dcoAnsiSort); }
void TcxLookupGridOptions::SetAnsiSort(bool Value) { SetControllerOption(dcoAnsiSort, Value); }
bool TcxLookupGridOptions::CaseInsensitive() const { return ControllerOption(dcoCaseInsensitive); }
void TcxLookupGridOptions::SetCaseInsensitive(bool Value) { SetControllerOption(dcoCaseInsensitive, Value); }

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

// The field must change before SetFocusedColumn is called: that method looks at RowSelect, and
// with the old value it would turn -1 into column 0. Row heights and the top row stay the same, so
// recalculating is enough and no new top row is sought.
void TcxLookupGridOptions::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  if (Value) FGrid->SetFocusedColumn(-1);
  FGrid->InvalidateAll();
}

// The layout request respects the grid's update lock, while OnChanged fires at once, even inside a
// lock.
void TcxLookupGridOptions::Changed() {
  FGrid->Changed(1);
  if (OnChanged) OnChanged(this);
}

// ---------------------------------------------------------------------------------------------
// View info

TcxCustomLookAndFeelPainterClass TcxLookupGridViewInfo::Painter() { return FGrid->LookAndFeel()->GetPainterClass(); }

// Before the window exists there is no window canvas to use, so the measuring canvas stands in and
// the layout can still be calculated.
TcxCanvas* TcxLookupGridViewInfo::Canvas() {
  TcxCanvas* C = FGrid->HandleAllocated() ? FGrid->Canvas() : FGrid->MeasureCanvas();
  return C;
}

TColor TcxLookupGridViewInfo::ContentColor() { return FGrid->Color(); }
TFont* TcxLookupGridViewInfo::ContentFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::ContentTextColor() { return FGrid->Font()->Color(); }
TColor TcxLookupGridViewInfo::HeaderColor() { return Painter()->DefaultHeaderColor(); }
TFont* TcxLookupGridViewInfo::HeaderFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::HeaderTextColor() { return Painter()->DefaultHeaderTextColor(); }
TColor TcxLookupGridViewInfo::SelectionColor() { return Painter()->DefaultSelectionColor(); }
TColor TcxLookupGridViewInfo::SelectionTextColor() { return Painter()->DefaultSelectionTextColor(); }

// The order matters: rows take their left, right and top edges from the header area, and the empty
// areas are what headers and rows leave of the client area.
void TcxLookupGridViewInfo::Calculate() {
  FBorderSize = FGrid->GetBorderSize();
  CalculateHeaders();
  CalculateRows();
  CalculateEmptyAreas();
}

// The sample text has a capital and a descender, so it covers the full line. The extra 4 pixels
// match the 2 that DrawHeaders takes off at the top and at the bottom. Example: an edge of 1 and a
// text height of 13 give 2 + 13 + 4 = 19.
int TcxLookupGridViewInfo::GetHeaderHeight() {
  TcxCanvas* C = FGrid->MeasureCanvas();
  C->Font()->Assign(HeaderFont());
  return 2 * Painter()->HeaderEdgeWidth() + C->TextHeight("Qq") + 4;
}

// Without columns the header area is an empty rectangle, which also stops CalculateRows. With the
// header hidden the area has no height but keeps its width, since cells take their horizontal
// position from the column bounds.
void TcxLookupGridViewInfo::CalculateHeaders() {
  FColumns.clear();
  const TRect Client = FGrid->GetClientBounds();
  if (FGrid->ColumnCount() == 0) {
    FHeaderArea = TRect{Client.Left, Client.Top, Client.Left, Client.Top};
    return;
  }
  FHeaderArea = Client;
  FHeaderArea.Bottom = Client.Top + (FGrid->Options()->ShowHeader() ? GetHeaderHeight() : 0);
  CalculateColumns();
}

// Works in two passes, because no width is known until every column has handed its minimum,
// preferred and fixed width to the auto-width object. The second pass places the columns from left
// to right without gaps.
void TcxLookupGridViewInfo::CalculateColumns() {
  const int Count = FGrid->ColumnCount();
  TcxAutoWidthObject AutoWidth(Count);
  for (int I = 0; I < Count; ++I) {
    TcxLookupGridColumn* Column = FGrid->Column(I);
    auto Info = std::make_unique<TcxLookupGridColumnViewInfo>();
    Info->HeaderAlignment = Column->HeaderAlignment();
    if (I > 0) Info->Neighbors.Include(hnLeft);
    if (I < Count - 1) Info->Neighbors.Include(hnRight);
    Info->Borders = Painter()->HeaderEdgeSet(Info->Neighbors);
    Info->SortOrder = Column->SortOrder();
    Info->Text = Column->Caption();
    CreateColumnStyle(Info.get(), Column);
    FColumns.push_back(std::move(Info));
    TcxAutoWidthItem* Item = AutoWidth.AppendItem();
    Item->MinimumWidth = Column->MinWidth();
    Item->PreferredWidth = Column->Width();
    Item->KeepWidth = Column->Fixed();
  }
  AutoWidth.TotalWidth = FHeaderArea.Width();
  AutoWidth.Calculate();
  int X = FHeaderArea.Left;
  for (int I = 0; I < Count; ++I) {
    TcxLookupGridColumnViewInfo* Info = FColumns[size_t(I)].get();
    const int W = AutoWidth.ItemAt(I)->ComputedWidth;
    Info->Bounds = TRect{X, FHeaderArea.Top, X + W, FHeaderArea.Bottom};
    Painter()->HeaderContentBounds(Info->Bounds, Info->Borders, Info->ContentBounds);
    X += W;
  }
  // Columns that do not fill the width pull the header area in, and the rows with it. Example: a
  // client width of 200 and columns adding up to 150 leave 50 pixels for the empty area on the
  // right.
  if (X < FHeaderArea.Right) FHeaderArea.Right = X;
}

// The style lives in the column's view info and is made anew each time the headers are calculated.
// A column without properties gets none, and a missing style makes the view data and cell steps
// skip that column.
void TcxLookupGridViewInfo::CreateColumnStyle(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                              TcxLookupGridColumn* AColumn) {
  TcxCustomEditProperties* P = AColumn->GetProperties();
  if (P == nullptr) return;
  AColumnViewInfo->Style = TcxContainerStyle::Create(P->GetStyleClass(), nullptr, false);
  static_cast<TcxCustomEditStyle*>(AColumnViewInfo->Style.get())->SetButtonTransparency(ebtHideInactive);
  AColumnViewInfo->Style->SetFont(ContentFont());
}

// Puts the column's own default values provider into properties that may be shared, remembers the
// former one, and makes the view data while the new one is in place. The swap is done under the
// changed lock, as a report would lead back through PropertiesChanged into a layout that is still
// running. The earlier lock state is restored, so an outer lock is not released here. Must be
// paired with FreeColumnViewData.
TcxCustomEditViewData* TcxLookupGridViewInfo::CreateColumnViewData(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                                                   TcxLookupGridColumn* AColumn) {
  TcxCustomEditProperties* P = AColumn->GetProperties();
  if (P == nullptr || !AColumnViewInfo->Style) return nullptr;
  AColumnViewInfo->FormerProvider = P->GetDefaultValuesProvider();
  const bool Locked = P->IsChangedLocked();
  P->SetChangedLocked(true);
  P->SetDefaultValuesProvider(AColumn->DefaultValuesProvider());
  P->SetChangedLocked(Locked);
  AColumnViewInfo->ViewData = P->CreateViewData(static_cast<TcxCustomEditStyle*>(AColumnViewInfo->Style.get()), true);
  return AColumnViewInfo->ViewData.get();
}

// The view data goes first, while the provider it was made with is still installed; then the
// former provider is put back under the same kind of lock.
void TcxLookupGridViewInfo::FreeColumnViewData(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                               TcxLookupGridColumn* AColumn) {
  AColumnViewInfo->ViewData.reset();
  TcxCustomEditProperties* P = AColumn->GetProperties();
  if (P == nullptr) return;
  const bool Locked = P->IsChangedLocked();
  P->SetChangedLocked(true);
  P->SetDefaultValuesProvider(AColumnViewInfo->FormerProvider);
  P->SetChangedLocked(Locked);
  AColumnViewInfo->FormerProvider = nullptr;
}

// Lends the column's view data to the block and undoes the provider swap even if the block throws.
// The pointer is dead once the block returns and must not be kept. The block is not called at all
// when the column has no properties or no style.
void TcxLookupGridViewInfo::WithColumnViewData(int AColumnIndex,
                                               const std::function<void(TcxCustomEditViewData*)>& ABlock) {
  TcxLookupGridColumnViewInfo* Info = FColumns[size_t(AColumnIndex)].get();
  TcxLookupGridColumn* Column = FGrid->Column(AColumnIndex);
  cxTryFinally(
      [&] {
        if (TcxCustomEditViewData* ViewData = CreateColumnViewData(Info, Column)) ABlock(ViewData);
      },
      [&] { FreeColumnViewData(Info, Column); });
}

// The tallest editor sets the height of all rows, measured with a null value so that it does not
// depend on the data. The extra 2 pixels are the 1-pixel margin CalculateCell leaves above and
// below. Example: editors of 17 and 19 give 21.
int TcxLookupGridViewInfo::CalculateRowMinHeight() {
  int Result = 0;
  TcxCanvas* C = FGrid->MeasureCanvas();
  for (int I = 0; I < ColumnCount(); ++I)
    WithColumnViewData(I, [&](TcxCustomEditViewData* ViewData) {
      TcxEditSizeProperties SizeProperties;
      SizeProperties.MaxLineCount = 0;
      SizeProperties.Width = -1;
      TSize Size{0, 0};
      ViewData->GetEditSize(C, Null(), SizeProperties, Size);
      Result = std::max(Result, int(Size.cy) + 2);
    });
  return Result;
}

// Can be asked before any layout has run: it calculates the headers if needed, because measuring
// uses the column styles, and then keeps the row height until CalculateRows measures it again. The
// pitch includes the horizontal line. Example: a height of 21 and a line of 1 give 22.
int TcxLookupGridViewInfo::RowPitch() {
  if (FColumns.empty() && FGrid->ColumnCount() > 0) CalculateHeaders();
  if (FRowMinHeight == 0) FRowMinHeight = CalculateRowMinHeight();
  const TcxGridLines L = FGrid->Options()->GridLines();
  return FRowMinHeight + ((L == glBoth || L == glHorizontal) ? GridLineWidth() : 0);
}

// Stacks rows downward until one passes the client bottom. Example: rows starting at 20 with a
// pitch of 22 in a client ending at 100 end at 42, 64, 86 and 108, so four are partly visible and
// three fully. Scrolling and paging use the full count, painting uses all four.
void TcxLookupGridViewInfo::CalculateRows() {
  FRows.clear();
  FPartVisibleRowCount = FVisibleRowCount = 0;
  FRowsArea = FVisibleRowsArea = TRect{FHeaderArea.Left, FHeaderArea.Bottom, FHeaderArea.Left, FHeaderArea.Bottom};
  if (FHeaderArea.Width() < 1) return;
  FRowMinHeight = CalculateRowMinHeight();
  FRowsArea = FVisibleRowsArea = TRect{FHeaderArea.Left, FHeaderArea.Bottom, FHeaderArea.Right, FHeaderArea.Bottom};
  const int ClientBottom = FGrid->GetClientBounds().Bottom;
  const int RowCount = FGrid->RowCount();
  int Y = FHeaderArea.Bottom;
  // While a top row is being sought the start comes from FInternalTopRow. Backward mode walks to
  // lower row numbers but still stacks downward; its purpose is to count how many rows fit, not to
  // be painted.
  const int Top = FCalcMode == cmNone ? FGrid->FirstVisibleRow() : FInternalTopRow;
  const int Step = FCalcMode == cmBackward ? -1 : 1;
  for (int Row = Top; Row >= 0 && Row < RowCount; Row += Step) {
    CalculateRow(Row, Y);
    ++FPartVisibleRowCount;
    if (FRowsArea.Bottom > ClientBottom) break;
    ++FVisibleRowCount;
    FVisibleRowsArea.Bottom = FRowsArea.Bottom;
  }
  // A client lower than a single row still counts one visible row, so paging and
  // MakeFocusedRowVisible have something to work with.
  if (FPartVisibleRowCount > 0 && FVisibleRowCount == 0) FVisibleRowCount = 1;
}

// Y enters as the top of the row and leaves as its bottom, which is the top of the next one.
// Example: with Y at 20, a row height of 21 and a bottom line of 1, the cells span 20 to 41, the
// row ends at 42 and Y becomes 42.
void TcxLookupGridViewInfo::CalculateRow(int ARowIndex, int& Y) {
  auto Row = std::make_unique<TcxLookupGridRowViewInfo>();
  TcxCustomDataController* DC = FGrid->DataController();
  Row->RowIndex = ARowIndex;
  Row->RecordIndex = DC->GetRowInfo(ARowIndex).RecordIndex;
  Row->Focused = ARowIndex == DC->GetFocusedRowIndex();
  Row->Bounds = TRect{FRowsArea.Left, Y, FRowsArea.Right, Y};
  for (int I = 0; I < ColumnCount(); ++I) {
    auto Cell = std::make_unique<TcxLookupGridCellViewInfo>();
    Cell->ColumnIndex = I;
    Cell->Focused = I == FGrid->FocusedColumn();
    Cell->Bounds = TRect{FColumns[size_t(I)]->Bounds.Left, Y, FColumns[size_t(I)]->Bounds.Right, Y};
    Row->Cells.push_back(std::move(Cell));
  }
  Row->Bounds.Bottom = Y + FRowMinHeight;
  Row->ContentBounds = Row->Bounds;
  const TcxGridLines Lines = FGrid->Options()->GridLines();
  const int LW = GridLineWidth();
  for (size_t I = 0; I < Row->Cells.size(); ++I) {
    TcxLookupGridCellViewInfo* Cell = Row->Cells[I].get();
    Cell->Bounds.Bottom = Row->Bounds.Bottom;
    Cell->ContentBounds = Cell->Bounds;
    const bool Last = I + 1 == Row->Cells.size();
    // Vertical lines are taken from the right of the content. The last cell gives up the same
    // space but leaves the line to the row, so that it is drawn at the row's full height. With
    // horizontal lines alone, just the last cell gets one, closing the grid on the right.
    if (Lines == glBoth || Lines == glVertical || (Lines == glHorizontal && Last)) {
      Cell->ContentBounds.Right -= LW;
      if (Last) {
        Row->ContentBounds.Right -= LW;
        Row->Borders.Include(bRight);
      } else
        Cell->Borders.Include(bRight);
    }
  }
  // With vertical lines alone, the last data row gets a closing line at the bottom unless it
  // already ends exactly at the client edge. The line is left out while a top row is being sought.
  bool BottomLine = Lines == glBoth || Lines == glHorizontal;
  if (Lines == glVertical)
    BottomLine = ARowIndex == FGrid->RowCount() - 1 && Row->Bounds.Bottom != FGrid->GetClientBounds().Bottom &&
                 FCalcMode == cmNone;
  if (BottomLine) {
    Row->Bounds.Bottom += LW;
    Row->Borders.Include(bBottom);
  }
  for (auto& Cell : Row->Cells) Cell->Bounds.Bottom = Row->Bounds.Bottom - (BottomLine ? LW : 0);
  FRowsArea.Bottom = Y = Row->Bounds.Bottom;
  // The row is about to be moved into the list. The object itself stays where it is, so this
  // pointer remains usable afterwards.
  TcxLookupGridRowViewInfo* R = Row.get();
  FRows.push_back(std::move(Row));
  // Only the layout is wanted while the top row is being sought.
  if (FCalcMode == cmNone)
    for (auto& Cell : R->Cells) CalculateCell(R, Cell.get());
}

// A column has one style for all its rows, so the colours are set again for each cell right before
// its view info is calculated. The focused cell keeps the normal colours inside a selected row;
// with RowSelect on the focused column is -1, and the whole row is highlighted.
void TcxLookupGridViewInfo::CalculateCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell) {
  TcxLookupGridColumnViewInfo* Column = FColumns[size_t(ACell->ColumnIndex)].get();
  if (!Column->Style) return;
  TcxCustomDataController* DC = FGrid->DataController();
  const bool Highlighted = ARow->Focused && DC->IsRowSelected(ARow->RowIndex) && !ACell->Focused;
  Column->Style->SetColor(Highlighted ? SelectionColor() : ContentColor());
  Column->Style->SetTextColor(Highlighted ? SelectionTextColor() : ContentTextColor());
  Column->Style->Font()->SetColor(Column->Style->TextColor());
  WithColumnViewData(ACell->ColumnIndex, [&](TcxCustomEditViewData* ViewData) {
    TcxCustomEditProperties* P = FGrid->Column(ACell->ColumnIndex)->GetProperties();
    ACell->EditViewInfo.reset(CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass()));
    // Editors that use display formatting get the controller's text, the others the raw value. The
    // choice depends on the properties while the column's provider is installed, so it has to be
    // made inside this block.
    const Variant Value = P->UsesDisplayFormatting(false) != 0
                              ? Variant(DC->GetDisplayText(ARow->RecordIndex, ACell->ColumnIndex))
                              : DC->GetValue(ARow->RecordIndex, ACell->ColumnIndex);
    // The 1-pixel margin is filled later by the frame in DrawCell.
    TRect R = ACell->ContentBounds;
    InflateRect(R, -1, -1);
    ViewData->Calculate(Canvas(), R, TPoint{-1, -1}, 0, {}, ACell->EditViewInfo.get(), false);
    ViewData->CalculateValueDependentInfo(Canvas(), Value, ACell->EditViewInfo.get());
  });
}

// Finds the top row nearest to the wanted one that leaves no avoidable gap below the last row.
// Example: 10 rows, room for 4, row 8 wanted. Going forward, rows 8 and 9 fit and leave a gap;
// going backward from 9, four rows fit, so the result is 9 - 4 + 1 = 6. The layout left behind has
// no cell editors, so Calculate must run before painting.
int TcxLookupGridViewInfo::AdjustFirstVisibleRow(int ARow) {
  int Result = ARow;
  cxTryFinally([&] {
    FCalcMode = cmForward;
    FInternalTopRow = ARow;
    CalculateHeaders();
    CalculateRows();
    CalculateEmptyAreas();
    if (!IsRectEmpty(FEmptyAreaBottom) && FGrid->RowCount() > 0) {
      const int Start = std::min(ARow + std::max(FVisibleRowCount, 1) - 1, FGrid->RowCount() - 1);
      FCalcMode = cmBackward;
      FInternalTopRow = Start;
      CalculateRows();
      Result = Start - FVisibleRowCount + 1;
    }
  }, [&] { FCalcMode = cmNone; });
  return std::max(0, Result);
}

// The right area takes the full client height and the lower one the full width. They overlap in
// the corner, which does no harm as both are filled with the same colour.
void TcxLookupGridViewInfo::CalculateEmptyAreas() {
  const TRect Client = FGrid->GetClientBounds();
  FEmptyAreaRight = FEmptyAreaBottom = TRect{};
  if (FHeaderArea.Right < Client.Right) FEmptyAreaRight = TRect{FHeaderArea.Right, Client.Top, Client.Right, Client.Bottom};
  const int Bottom = std::max(FRowsArea.Bottom, FHeaderArea.Bottom);
  if (Bottom < Client.Bottom) FEmptyAreaBottom = TRect{Client.Left, Bottom, Client.Right, Client.Bottom};
}

// ---------------------------------------------------------------------------------------------
// Painter

TcxLookupGridViewInfo* TcxLookupGridPainter::ViewInfo() const { return FGrid->ViewInfo(); }
TcxCustomLookAndFeelPainterClass TcxLookupGridPainter::LFPainter() const {
  return FGrid->LookAndFeel()->GetPainterClass();
}

void TcxLookupGridPainter::Invalidate() { FGrid->Invalidate(); }

// The border comes first because drawing it also narrows the clip to the client area for
// everything after it.
void TcxLookupGridPainter::Paint(TcxCanvas* ACanvas) {
  FCanvas = ACanvas;
  DrawBorder();
  DrawContent();
}

// The last row may reach below the client area, and the clip keeps it from painting over the
// border. Without a border no clip is set.
void TcxLookupGridPainter::DrawBorder() {
  if (FGrid->GetBorderSize() == 0) return;
  LFPainter()->DrawControlBorder(FCanvas, FGrid->GetBounds());
  FCanvas->IntersectClipRect(FGrid->GetClientBounds());
}

void TcxLookupGridPainter::DrawContent() {
  DrawHeaders();
  DrawEmptyAreas();
  DrawRows();
}

// A hidden header has an area without height, which counts as empty and ends the method.
void TcxLookupGridPainter::DrawHeaders() {
  TcxLookupGridViewInfo* V = ViewInfo();
  if (IsRectEmpty(V->HeaderArea())) return;
  TcxCustomLookAndFeelPainterClass P = LFPainter();
  for (int I = 0; I < V->ColumnCount(); ++I) {
    TcxLookupGridColumnViewInfo* C = V->Columns(I);
    TRect Content;
    P->HeaderContentBounds(C->Bounds, C->Borders, Content);
    InflateRect(Content, -2, -2);
    // The sort arrow takes its space from the right of the caption. Example: content from 2 to 60
    // and an arrow area of 14 put the arrow at 46 to 60 and the text at 2 to 46. In a very narrow
    // column the arrow takes everything and the text gets no width.
    TRect Mark;
    if (C->SortOrder != soNone) {
      Mark = Content;
      Mark.Left = std::max(Content.Left, Content.Right - P->SortAreaSize().cx);
      Content.Right = Mark.Left;
    }
    P->DrawHeader(FCanvas, C->Bounds, Content, C->Neighbors, C->Borders, cxbsNormal, C->HeaderAlignment, vaCenter,
                  false, true, C->Text, V->HeaderFont(), V->HeaderTextColor(), V->HeaderColor());
    if (C->SortOrder != soNone) P->DrawSortArrow(FCanvas, Mark, C->SortOrder == soAscending);
  }
}

void TcxLookupGridPainter::DrawEmptyAreas() {
  TcxLookupGridViewInfo* V = ViewInfo();
  FCanvas->SetBrushColor(V->ContentColor());
  if (!IsRectEmpty(V->EmptyAreaRight())) FCanvas->FillRect(V->EmptyAreaRight());
  if (!IsRectEmpty(V->EmptyAreaBottom())) FCanvas->FillRect(V->EmptyAreaBottom());
}

void TcxLookupGridPainter::DrawRows() {
  for (int I = 0; I < ViewInfo()->RowCount(); ++I) DrawRow(ViewInfo()->Rows(I));
}

// Lines are filled inside the right and bottom edges of the bounds, in the space CalculateRow has
// taken from the content.
void TcxLookupGridPainter::DrawLines(const TRect& ABounds, const TcxBorders& ABorders) {
  TcxLookupGridViewInfo* V = ViewInfo();
  const int W = V->GridLineWidth();
  FCanvas->SetBrushColor(V->GridLineColor());
  if (ABorders.Contains(bRight)) FCanvas->FillRect(TRect{ABounds.Right - W, ABounds.Top, ABounds.Right, ABounds.Bottom});
  if (ABorders.Contains(bBottom))
    FCanvas->FillRect(TRect{ABounds.Left, ABounds.Bottom - W, ABounds.Right, ABounds.Bottom});
}

void TcxLookupGridPainter::DrawRow(TcxLookupGridRowViewInfo* ARow) {
  for (auto& Cell : ARow->Cells) {
    DrawLines(Cell->Bounds, Cell->Borders);
    DrawCell(Cell.get());
  }
  // The row's own lines and the focus rectangle follow the cells so that no cell paints over them.
  // A popup grid shows the rectangle even while it does not have the focus itself.
  DrawLines(ARow->Bounds, ARow->Borders);
  if (ARow->Focused && (FGrid->Focused() || FGrid->PopupControl)) FCanvas->DrawFocusRect(ARow->ContentBounds);
}

// The frame covers the 1-pixel ring left around the editor, in the editor's own background colour,
// so a highlighted cell has no gap at its edge.
void TcxLookupGridPainter::DrawCell(TcxLookupGridCellViewInfo* ACell) {
  if (ACell->EditViewInfo) {
    ACell->EditViewInfo->Paint(FCanvas);
    FCanvas->FrameRect(ACell->ContentBounds, ACell->EditViewInfo->BackColor);
  }
  DrawLines(ACell->Bounds, ACell->Borders);
}

// ---------------------------------------------------------------------------------------------
// TcxLookupGridDataController

TObject* LookupGridColumnItem(TComponent* AOwner, int AIndex) {
  auto* G = dynamic_cast<TcxCustomLookupGrid*>(AOwner);
  return G != nullptr && AIndex >= 0 && AIndex < G->ColumnCount() ? G->Column(AIndex) : nullptr;
}

// Item and column numbers are the same. The base class answers when the owner is not a lookup grid
// or the index is out of range.
TObject* TcxLookupGridDataController::GetItem(int AIndex) {
  TObject* Column = LookupGridColumnItem(Owner(), AIndex);
  return Column != nullptr ? Column : TcxDataController::GetItem(AIndex);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomLookupGrid

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner)
    : TcxControl(AOwner),
      FOptions(std::make_unique<TcxLookupGridOptions>(this)),
      FColumns(std::make_unique<TcxLookupGridColumns>(this, TcxLookupGridColumn::StaticClass())) {
  FViewInfo = CreateViewInfo();
  FPainter = CreatePainter();
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 250, 200);
  TcxDialogKeyKinds Keys = WantedKeys();
  Keys.Include(dkkArrows);
  SetWantedKeys(Keys);
  // Comes last because InitDataController inspects the column collection. Until then LayoutChanged
  // returns early, so the property changes above cause no layout.
  CreateDataController();
}

void TcxCustomLookupGrid::AfterConstruction() {
  TcxControl::AfterConstruction();
  // The constructor could only make the base view info and painter; a descendant's own
  // classes take over now that it is whole.
  FViewInfo = CreateViewInfo();
  FPainter = CreatePainter();
  SetScrollBars(ssVertical);
}

// The scroll bars are made before the window, and just once, in case the window is created before
// they exist.
void TcxCustomLookupGrid::CreateWnd() {
  if (VScrollBar() == nullptr) {
    CreateScrollBars();
    SetScrollBars(ssVertical);
  }
  TcxControl::CreateWnd();
}

// The flag goes up first: it turns off column removal, layout, notifications and new scroll timers
// while the parts are taken down. Columns go before the controller, because the collection still
// refers to it when it changes.
TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  FDestroying = true;
  SetScrollMode(0);
  FColumns.reset();
  FDataController.reset();
}

void TcxCustomLookupGrid::CreateDataController() {
  InitDataController(std::unique_ptr<TcxCustomDataController>(
      CreateAs<TcxCustomDataController>(GetDataControllerClass(), this)));
}

void TcxCustomLookupGrid::DestroyDataController() {
  // Gone, it reports nothing more to the grid.
  if (FDataController) FDataController->OnUpdateControl = nullptr;
  FDataController.reset();
}

// Takes ownership, and any earlier controller is destroyed by the assignment. The column
// collection is replaced only while it is empty, so existing columns are never lost.
void TcxCustomLookupGrid::InitDataController(std::unique_ptr<TcxCustomDataController> AController) {
  FDataController = std::move(AController);
  FDataController->OnUpdateControl = [this](TcxUpdateControlInfo* AInfo) { DataControllerNotify(AInfo); };
  // The column class is the subclass's: the collection is made again now that it is known.
  if (FColumns->Count() == 0 && (FColumns->ItemClass() != GetColumnClass() || FColumns->ClassType() != GetColumnsClass()))
    FColumns = CreateColumns();
}

// A column of another grid gives -1 even though it has an index in its own collection.
int TcxCustomLookupGrid::ColumnIndexOf(const TcxLookupGridColumn* AColumn) const {
  return AColumn != nullptr && AColumn->Collection() == FColumns.get() ? AColumn->Index() : -1;
}

void TcxCustomLookupGrid::AddColumn(TcxLookupGridColumn* AColumn) {
  if (FDataController) FDataController->AddItem(AColumn);
}

// The focus is dropped if it sits on the leaving column, so that it does not pass to whichever
// column takes over the index.
void TcxCustomLookupGrid::RemoveColumn(TcxLookupGridColumn* AColumn) {
  if (FFocusedColumn >= 0 && FFocusedColumn < ColumnCount() && Column(FFocusedColumn) == AColumn) FFocusedColumn = -1;
  if (FDataController) FDataController->RemoveItem(AColumn);
}

// Calls may nest, and each needs its EndUpdate. The controller is locked together with the grid so
// that its own changes are gathered too.
void TcxCustomLookupGrid::BeginUpdate() {
  ++FLockCount;
  if (FDataController) FDataController->BeginUpdate();
}

// The last call passes 0, which adds no request of its own but carries out those collected during
// the lock. Without collected requests nothing is laid out here.
void TcxCustomLookupGrid::EndUpdate() {
  if (FDataController) FDataController->EndUpdate();
  if (--FLockCount == 0) Changed(0);
}

// Requests are combined while locked and handled together later. Any of the lowest three bits asks
// for a layout. Example: two calls with 1 inside one lock lead to a single LayoutChanged.
void TcxCustomLookupGrid::Changed(int AFlags) {
  FPendingFlags |= AFlags;
  if (FLockCount > 0) return;
  const bool Layout = (FPendingFlags & 7) != 0;
  FPendingFlags = 0;
  if (Layout) LayoutChanged();
}

// Checks the top row against the new sizes and row count before everything is recalculated.
// Repainting is suppressed in the first step because InvalidateAll does it next.
void TcxCustomLookupGrid::LayoutChanged() {
  if (FDestroying || !FDataController) return;
  SetFirstVisibleRow(FFirstVisibleRow, true);
  InvalidateAll();
}

// Recalculates without seeking a new top row. The scroll bar comes last, since its page size is
// the visible row count just calculated.
void TcxCustomLookupGrid::InvalidateAll() {
  if (FDestroying || !FDataController) return;
  FViewInfo->Calculate();
  Invalidate();
  UpdateScrollBars();
}

void TcxCustomLookupGrid::InvalidateRow(int ARowIndex, bool ARecalculate) {
  for (int I = 0; I < FViewInfo->RowCount(); ++I) {
    TcxLookupGridRowViewInfo* Row = FViewInfo->Rows(I);
    if (Row->RowIndex != ARowIndex) continue;
    if (ARecalculate) {
      // The row's colours follow focus and selection.
      FViewInfo->Calculate();
    }
    InvalidateRect(Row->Bounds, false);
    return;
  }
}

void TcxCustomLookupGrid::InvalidateFocusedRow() {
  if (FDataController) InvalidateRow(FDataController->GetFocusedRowIndex(), false);
}

// Picks the lightest reaction for each kind of notice. A selection change that names rows alters
// colours but not the layout; one with an empty list, or a notice of an unknown kind, is treated
// as a possible change to everything.
void TcxCustomLookupGrid::DataControllerNotify(TcxUpdateControlInfo* AInfo) {
  if (FDestroying) return;
  if (dynamic_cast<TcxDataChangedInfo*>(AInfo) != nullptr) DataChanged();
  else if (auto* F = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
    FocusedRowChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex);
  else if (auto* S = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
    if (S->GetCount() == 0) LayoutChanged();
    else InvalidateAll();
  } else
    LayoutChanged();
}

// The layout is brought up to date first, so a handler that asks for rows or positions gets
// current ones.
void TcxCustomLookupGrid::DataChanged() {
  LayoutChanged();
  if (OnDataChanged) OnDataChanged(this);
}

// Inside the fully visible rows nothing but colours changes. Otherwise the layout must be
// refreshed before scrolling, because MakeFocusedRowVisible relies on the current top row and
// visible count.
void TcxCustomLookupGrid::FocusedRowChanged(int APrevRow, int ARow) {
  (void)APrevRow;
  if (ARow >= FFirstVisibleRow && ARow < FFirstVisibleRow + FViewInfo->VisibleRowCount()) InvalidateAll();
  else {
    LayoutChanged();
    MakeFocusedRowVisible();
  }
}

// ---- geometry

int TcxCustomLookupGrid::HeaderHeight() {
  if (ColumnCount() == 0 || !FOptions->ShowHeader()) return 0;
  return FViewInfo->GetHeaderHeight();
}

int TcxCustomLookupGrid::RowMinHeight() {
  if (ColumnCount() == 0) return 0;
  // Called for its side effect: it measures the row height if that has not been done yet.
  FViewInfo->RowPitch();
  return FViewInfo->RowMinHeight();
}

int TcxCustomLookupGrid::RowPitch() { return ColumnCount() == 0 ? 0 : FViewInfo->RowPitch(); }

// Counts header and rows but no border. Example: a header of 19 and five rows at a pitch of 22
// need 129.
int TcxCustomLookupGrid::HeightForRows(int ARowCount) { return HeaderHeight() + ARowCount * RowPitch(); }

// Rounds a height down to whole rows, with at least one row and no more than exist. Example:
// header 19, pitch 22 and height 120 give 101 / 22 = 4 rows, so 107. With two rows of data it is
// 63, and with none there is still room for one, 41.
int TcxCustomLookupGrid::FitHeight(int AHeight) {
  const int Pitch = RowPitch();
  // No rows can be measured without columns drawing a line: the header alone.
  if (Pitch <= 0) return HeaderHeight();
  int C = (AHeight - HeaderHeight()) / Pitch;
  C = std::max(1, std::min(C, RowCount()));
  return HeaderHeight() + C * Pitch;
}

int TcxCustomLookupGrid::RowCount() const { return FDataController ? FDataController->GetRowCount() : 0; }

int TcxCustomLookupGrid::VisibleRowCount() { return FViewInfo->VisibleRowCount(); }

// Negative rows become 0, and rows too near the end are pulled back by the view info. A caller
// that suppresses repainting must call InvalidateAll itself, as LayoutChanged does, because the
// layout is then still the one from the search.
void TcxCustomLookupGrid::SetFirstVisibleRow(int ARow, bool ANoRepaint) {
  ARow = FViewInfo->AdjustFirstVisibleRow(std::max(0, ARow));
  if (ARow == FFirstVisibleRow) {
    // The search has overwritten the layout, so it is rebuilt even though the top row stays the
    // same.
    FViewInfo->Calculate();
    return;
  }
  FFirstVisibleRow = ARow;
  // While the rows move under a resting pointer, MouseMove drops a move that arrives, which would
  // otherwise shift the focus to whatever row is now below it.
  PopupMouseMoveLocked = true;
  cxTryFinally([&] {
    if (!ANoRepaint) InvalidateAll();
  }, [&] { PopupMouseMoveLocked = false; });
}

// In grid mode the controller can have further records before the first row it offers. One extra
// scroll position stands for them, so the thumb can still be moved up.
int TcxCustomLookupGrid::GetTopScrollReserve() {
  return FDataController && FDataController->IsGridMode() && !FDataController->IsBOF() ? 1 : 0;
}

int TcxCustomLookupGrid::GetBottomScrollReserve() {
  return FDataController && FDataController->IsGridMode() && !FDataController->IsEOF() ? 1 : 0;
}

// In grid mode a target beyond the rows at hand is turned into a scroll of the data. Example with
// 10 rows and 4 visible: -1 scrolls by -1 and gives 0; 8 scrolls by 2 and gives 6; 12 scrolls by 3
// and gives 9. The row count is read again after each scroll because it may have changed.
void TcxCustomLookupGrid::CheckFirstVisibleRow(int& ARow) {
  TcxCustomDataController* DC = FDataController.get();
  if (DC != nullptr && DC->IsGridMode()) {
    const int Count = RowCount(), Visible = VisibleRowCount();
    if (ARow < 0) {
      if (!DC->IsBOF()) DC->Scroll(ARow);
      ARow = 0;
    } else if (ARow < Count) {
      if (ARow > Count - Visible) {
        if (!DC->IsEOF()) DC->Scroll(ARow - (Count - Visible));
        ARow = RowCount() - Visible;
      }
    } else {
      if (!DC->IsEOF()) DC->Scroll(ARow - Count + 1);
      ARow = RowCount() - 1;
    }
  }
  // Applies to both modes. With no rows the upper limit is -1, and the outer max brings the result
  // to 0.
  ARow = std::max(0, std::min(ARow, RowCount() - 1));
}

void TcxCustomLookupGrid::ScrollFirstVisibleRow(int ARow) {
  CheckFirstVisibleRow(ARow);
  if (ARow != FFirstVisibleRow) SetFirstVisibleRow(ARow);
}

// Scrolls as little as possible. Example: with rows 5 to 8 visible, focus on 10 makes 10 - 4 + 1 =
// 7 the top row, and focus on 3 makes 3 the top row. No focused row means no scrolling.
void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  if (!FDataController) return;
  const int F = FDataController->GetFocusedRowIndex();
  const int Visible = VisibleRowCount();
  if (F < 0 || Visible < 1) return;
  if (F < FFirstVisibleRow) ScrollFirstVisibleRow(F);
  else if (F > FFirstVisibleRow + Visible - 1) ScrollFirstVisibleRow(F - Visible + 1);
}

// Works on the calculated layout in client coordinates, and also finds a partly visible last row.
// Test the kind before using the indexes: a row index can be set although no cell was hit.
TcxLookupGridHitInfo TcxCustomLookupGrid::HitTest(TPoint P) {
  TcxLookupGridHitInfo Hit;
  if (!PtInRect(GetClientBounds(), P)) return Hit;
  if (PtInRect(FViewInfo->HeaderArea(), P)) {
    for (int I = 0; I < FViewInfo->ColumnCount(); ++I)
      if (PtInRect(FViewInfo->Columns(I)->Bounds, P)) {
        Hit.Kind = lghtHeader;
        Hit.ColumnIndex = I;
      }
    return Hit;
  }
  for (int I = 0; I < FViewInfo->RowCount(); ++I) {
    TcxLookupGridRowViewInfo* Row = FViewInfo->Rows(I);
    if (!PtInRect(Row->Bounds, P)) continue;
    Hit.RowIndex = Row->RowIndex;
    for (auto& Cell : Row->Cells)
      if (P.X >= Cell->Bounds.Left && P.X < Cell->Bounds.Right) {
        Hit.Kind = lghtRow;
        Hit.ColumnIndex = Cell->ColumnIndex;
      }
    break;
  }
  return Hit;
}

// A row outside the current layout gives an empty rectangle.
TRect TcxCustomLookupGrid::RowBounds(int ARowIndex) {
  for (int I = 0; I < FViewInfo->RowCount(); ++I)
    if (FViewInfo->Rows(I)->RowIndex == ARowIndex) return FViewInfo->Rows(I)->Bounds;
  return TRect{};
}

int TcxCustomLookupGrid::RowAtPoint(TPoint P) {
  const TcxLookupGridHitInfo Hit = HitTest(P);
  return Hit.Kind == lghtRow ? Hit.RowIndex : -1;
}

int TcxCustomLookupGrid::HeaderAtPoint(TPoint P) {
  const TcxLookupGridHitInfo Hit = HitTest(P);
  return Hit.Kind == lghtHeader ? Hit.ColumnIndex : -1;
}

// One canvas is made on first use and shared by all measuring, so it keeps the font of its last
// user; set the font before measuring text.
TcxCanvas* TcxCustomLookupGrid::MeasureCanvas() {
  if (!FMeasureCanvas) FMeasureCanvas = std::make_unique<TcxScreenCanvas>();
  return FMeasureCanvas.get();
}

void TcxCustomLookupGrid::SetFocusedSelected(bool ASelected) {
  if (FDataController) FDataController->SetFocusedSelected(ASelected);
  InvalidateAll();
}

// Clamping lets the arrow keys pass the current index plus or minus one without checking. At
// column 0, Left asks for -1 and stays at 0. With RowSelect on every request becomes -1.
void TcxCustomLookupGrid::SetFocusedColumn(int AIndex) {
  if (FOptions->RowSelect()) AIndex = -1;
  else AIndex = std::max(0, std::min(AIndex, ColumnCount() - 1));
  if (AIndex == FFocusedColumn) return;
  FFocusedColumn = AIndex;
  InvalidateAll();
}

// The focus moves first, as the selection applies to the focused row, and scrolling follows once
// both are settled. Passing false moves the focus without selecting, as auto-scrolling does.
void TcxCustomLookupGrid::FocusRow(int ARowIndex, bool ASelected) {
  if (!FDataController || ARowIndex < 0) return;
  FDataController->ChangeFocusedRowIndex(ARowIndex);
  SetFocusedSelected(ASelected);
  MakeFocusedRowVisible();
}

// At the edge of the rows at hand, grid mode first scrolls the data by one. Example with 10 rows
// and focus on 9: if more data follows, the rows have shifted, so 9 is lowered to 8 and the step
// below returns to 9, now the next record. If the end has been reached there is no correction, and
// clamping settles the row.
void TcxCustomLookupGrid::FocusNextRow(bool ADown) {
  TcxCustomDataController* DC = FDataController.get();
  if (!DC || RowCount() == 0) return;
  int Row = DC->GetFocusedRowIndex();
  if (DC->IsGridMode()) {
    if (ADown && Row == RowCount() - 1 && !DC->IsEOF()) {
      DC->Scroll(1);
      if (!DC->IsEOF()) --Row;
    } else if (!ADown && Row == 0 && !DC->IsBOF()) {
      DC->Scroll(-1);
      if (!DC->IsBOF()) ++Row;
    }
  }
  Row = std::max(0, std::min(Row + (ADown ? 1 : -1), RowCount() - 1));
  FocusRow(Row);
}

// The first press goes to the top visible row, the next one scrolls. The old top row stays in view
// at the bottom: with top 10 and 5 visible the new top is 6. With one visible row that formula
// would not move at all, hence the step of one.
void TcxCustomLookupGrid::FocusPageUp() {
  MakeFocusedRowVisible();
  const int Visible = VisibleRowCount();
  if (FDataController->GetFocusedRowIndex() == FFirstVisibleRow)
    ScrollFirstVisibleRow(Visible < 2 ? FFirstVisibleRow - 1 : FFirstVisibleRow - Visible + 1);
  FocusRow(FFirstVisibleRow);
}

// Mirrors FocusPageUp: with top 10 and 5 visible the new top is 14, and the focus goes to 18 if
// there is such a row.
void TcxCustomLookupGrid::FocusPageDown() {
  MakeFocusedRowVisible();
  int Visible = VisibleRowCount();
  if (FDataController->GetFocusedRowIndex() == FFirstVisibleRow + Visible - 1)
    ScrollFirstVisibleRow(Visible < 2 ? FFirstVisibleRow + 1 : FFirstVisibleRow + Visible - 1);
  // Read again, as scrolling may have changed how many rows fit.
  Visible = VisibleRowCount();
  FocusRow(std::min(RowCount() - 1, FFirstVisibleRow + Visible - 1));
}

// ---- painting and reactions

void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  Changed(1);
}

void TcxCustomLookupGrid::Paint() {
  TcxControl::Paint();
  FPainter->Paint(Canvas());
}

void TcxCustomLookupGrid::BoundsChanged() {
  TcxControl::BoundsChanged();
  LayoutChanged();
}

void TcxCustomLookupGrid::FontChanged() {
  TcxControl::FontChanged();
  LayoutChanged();
}

// The focus rectangle depends on whether the control has the focus, so the focused row is
// repainted.
void TcxCustomLookupGrid::DoFocusChanged() {
  InvalidateFocusedRow();
  TcxControl::DoFocusChanged();
}

// Losing the capture ends the drag: the timer stops, and clearing the pressed state keeps a later
// mouse release from closing the popup.
void TcxCustomLookupGrid::ReleaseMouseCaptureObject() {
  TcxControl::ReleaseMouseCaptureObject();
  SetScrollMode(0);
  FRowPressed = false;
}

// A popup grid reports no border, which also makes DrawBorder skip it.
int TcxCustomLookupGrid::GetBorderSize() { return PopupControl ? 0 : LookAndFeel()->GetPainterClass()->BorderWidth(); }

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  Changed(1);
}

// The range covers the rows plus the reserve positions. Example: 100 rows in grid mode with data
// on both sides give a range of 0 to 101, and top row 0 sits at position 1. Outside grid mode the
// range is 0 to 99.
void TcxCustomLookupGrid::CalcScrollBarsParameters() {
  if (!FDataController) return;
  const int Top = GetTopScrollReserve(), Bottom = GetBottomScrollReserve();
  SetScrollBarInfo(sbVertical, 0, Top + RowCount() + Bottom - 1, 1, VisibleRowCount(), Top + FFirstVisibleRow, true,
                   true);
}

void TcxCustomLookupGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind != sbVertical || !FDataController) return;
  const int Visible = VisibleRowCount();
  const bool GridMode = FDataController->IsGridMode();
  switch (AScrollCode) {
    case scLineUp: ScrollFirstVisibleRow(FFirstVisibleRow - 1); break;
    case scLineDown: ScrollFirstVisibleRow(FFirstVisibleRow + 1); break;
    case scPageUp: ScrollFirstVisibleRow(Visible < 2 ? FFirstVisibleRow - 1 : FFirstVisibleRow - Visible + 1); break;
    case scPageDown: ScrollFirstVisibleRow(Visible < 2 ? FFirstVisibleRow + 1 : FFirstVisibleRow + Visible - 1); break;
    case scPosition:
      // In grid mode the move waits until the thumb is released, as each step may scroll the data.
      // Taking off the reserve turns position 0 into row -1, which makes CheckFirstVisibleRow
      // scroll back by one. Outside grid mode the rows follow the thumb through scTrack instead.
      if (GridMode) ScrollFirstVisibleRow(AScrollPos - GetTopScrollReserve());
      break;
    case scTrack:
      if (!GridMode) ScrollFirstVisibleRow(AScrollPos);
      break;
    default: break;
  }
  // Hands back the position of the row really reached, so the thumb does not stay on a value that
  // was clamped.
  AScrollPos = GetTopScrollReserve() + FFirstVisibleRow;
}

// ---- mouse and keys

void TcxCustomLookupGrid::RowMouseDown(int ARowIndex, int AColumnIndex, TShiftState AShift) {
  (void)AShift;
  FocusRow(ARowIndex);
  if (AColumnIndex != -1) SetFocusedColumn(AColumnIndex);
}

// Sorting must be allowed by both the grid and the column. The lock joins clearing and setting
// into one change, and the focused row is brought into view after it ends, when the rows stand in
// their new order.
void TcxCustomLookupGrid::HeaderClick(int AColumnIndex, TShiftState AShift) {
  if (!FOptions->ColumnSorting() || AColumnIndex < 0 || AColumnIndex >= ColumnCount()) return;
  TcxLookupGridColumn* C = Column(AColumnIndex);
  if (!C->Sorting()) return;
  cxTryFinally([&] {
    BeginUpdate();
    cxTryFinally([&] {
      if (AShift.Contains(ssCtrl))
        C->SetSortOrder(soNone);
      else {
        // Read before the sorting is cleared; afterwards the column would count as unsorted and a
        // second click could never give descending order.
        const TcxDataSortOrder Next = C->SortOrder() == soAscending ? soDescending : soAscending;
        // Shift adds the column to the sort; a plain click sorts by it alone.
        if (!AShift.Contains(ssShift)) FDataController->ClearSorting(false);
        C->SetSortOrder(Next);
      }
    }, [&] { EndUpdate(); });
  }, [&] { MakeFocusedRowVisible(); });
}

// A header click returns before the pressed state is set, so releasing the button there does not
// close anything.
void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  const TcxLookupGridHitInfo Hit = HitTest({X, Y});
  if (Hit.Kind == lghtHeader) {
    HeaderClick(Hit.ColumnIndex, Shift);
    return;
  }
  if (Hit.Kind == lghtRow) {
    RowMouseDown(Hit.RowIndex, Hit.ColumnIndex, Shift);
    FRowPressed = true;
  }
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // Drops one move caused by scrolling under a resting pointer.
  if (!MouseCapture() && PopupMouseMoveLocked) {
    PopupMouseMoveLocked = false;
    return;
  }
  // A plain grid follows the pointer only while the mouse is captured; in a popup, hovering is
  // enough to move the focus.
  if (!MouseCapture() && !PopupControl) return;
  const TRect& Rows = FViewInfo->VisibleRowsArea();
  // The area holds fully visible rows, so dragging onto a half-shown last row already scrolls.
  // Mode 1 is upward, mode 2 downward.
  if (FRowPressed && MouseCapture() && (Y < Rows.Top || Y >= Rows.Bottom)) {
    SetScrollMode(Y < Rows.Top ? 1 : 2);
    return;
  }
  SetScrollMode(0);
  const TcxLookupGridHitInfo Hit = HitTest({X, Y});
  if (Hit.Kind == lghtRow) FocusRow(Hit.RowIndex);
}

// Closing needs a press that began on a row. The argument tells whether the button was also
// released over one.
void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  SetScrollMode(0);
  if (FRowPressed) DoCloseUp(HitTest({X, Y}).Kind == lghtRow);
  FRowPressed = false;
}

// An unchanged mode returns at once, because MouseMove calls this on every move and a restart
// would keep putting off the next tick. The grid owns the timer, so its callback goes away with
// it.
void TcxCustomLookupGrid::SetScrollMode(int AMode) {
  if (AMode == FScrollMode) return;
  FScrollTimer.reset();
  FScrollMode = AMode;
  if (AMode == 0 || FDestroying) return;
  FScrollTimer = std::make_unique<TTimer>(nullptr);
  FScrollTimer->SetInterval(ScrollTimerInterval);
  FScrollTimer->SetOnTimer([this](TObject*) { ScrollTimerTick(); });
  FScrollTimer->SetEnabled(true);
}

// Reads the pointer position itself, since no mouse moves arrive while the pointer rests outside
// the rows. Example: top row 0 with 4 visible and the pointer below gives row 5, and showing it
// makes 2 the top row.
void TcxCustomLookupGrid::ScrollTimerTick() {
  TPoint P;
  GetCursorPos(P);
  P = ScreenToClient(P);
  const TRect& Rows = FViewInfo->VisibleRowsArea();
  int Row;
  if (P.Y < Rows.Top) Row = FFirstVisibleRow - 1;
  else if (P.Y >= Rows.Bottom) Row = FFirstVisibleRow + VisibleRowCount() + 1;
  else return;
  Row = std::max(0, std::min(Row, RowCount() - 1));
  FocusRow(Row, false);
}

// The base class runs first and receives the key by reference, so a changed key is what gets
// handled here.
void TcxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (!FDataController) return;
  const bool HasRows = RowCount() > 0;
  switch (Key) {
    // Return closes even when no row is focused, but then passes false.
    case VK_RETURN: DoCloseUp(FDataController->GetFocusedRowIndex() != -1); break;
    case VK_PRIOR:
      if (HasRows) FocusPageUp();
      break;
    case VK_NEXT:
      if (HasRows) FocusPageDown();
      break;
    case VK_HOME:
    case VK_END:
      if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) {
        if (!HasRows) break;
        // Goes through the controller instead of row 0 or the last row, because in grid mode those
        // are just the ends of the rows at hand.
        if (Key == VK_HOME) FDataController->GotoFirst();
        else FDataController->GotoLast();
        SetFocusedSelected(true);
        MakeFocusedRowVisible();
      } else
        SetFocusedColumn(Key == VK_HOME ? 0 : ColumnCount() - 1);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // Whole rows have no column to move to; the focused row still comes back into view.
      if (!FOptions->RowSelect()) SetFocusedColumn(FFocusedColumn + (Key == VK_LEFT ? -1 : 1));
      MakeFocusedRowVisible();
      break;
    case VK_UP:
    case VK_DOWN: FocusNextRow(Key == VK_DOWN); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridLines, "glBoth", "glNone", "glVertical", "glHorizontal")

TRAVEL_PUBLISHED(TcxLookupGridOptions) {
  using O = TcxLookupGridOptions;
  // The two sort options are read from and written to the controller, so it must exist when they
  // are set.
  P.Property("AnsiSort", &O::AnsiSort, &O::SetAnsiSort).Default(false);
  P.Property("CaseInsensitive", &O::CaseInsensitive, &O::SetCaseInsensitive).Default(false);
  P.Property("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting).Default(true);
  P.Property("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
  P.Property("RowSelect", &O::RowSelect, &O::SetRowSelect).Default(true);
  P.Property("ShowHeader", &O::ShowHeader, &O::SetShowHeader).Default(true);
}

TRAVEL_PUBLISHED(TcxLookupGridColumn) {
  using C = TcxLookupGridColumn;
  // Caption and Width are stored by their assigned flags instead of a fixed default, because an
  // unassigned width comes from GetDefaultWidth and has no constant to compare with.
  P.Property("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionAssigned);
  P.Property("Fixed", &C::Fixed, &C::SetFixed).Default(false);
  P.Property("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment).Default(taLeftJustify);
  P.Property("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
  P.Property("Sorting", &C::Sorting, &C::SetSorting).Default(true);
  P.Property("SortOrder", &C::SortOrder, &C::SetSortOrder).Default(soNone);
  P.Property("RepositoryItem", &C::RepositoryItem, &C::SetRepositoryItem);
  P.Property("Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthAssigned);
}
