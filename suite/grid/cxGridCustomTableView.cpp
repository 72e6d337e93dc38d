#include "suite/grid/cxGridCustomTableView.h"

#include <algorithm>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridStoredText.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridDataController, TcxCustomDataController)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableView, TcxCustomGridView)

// ---------------------------------------------------------------- items

TcxCustomDataController* TcxGridItemDataBinding::DataController() const { return FItem->GridView()->DataController(); }

TcxCustomGridTableItem::TcxCustomGridTableItem(TcxCustomGridTableView* AGridView) : FGridView(AGridView) {}

TcxCustomGridTableItem::~TcxCustomGridTableItem() = default;

void TcxCustomGridTableItem::Init() {
  FDataBinding = CreateDataBinding();
  FDataBinding->Init();
}

std::unique_ptr<TcxGridItemDataBinding> TcxCustomGridTableItem::CreateDataBinding() {
  return std::make_unique<TcxGridItemDataBinding>(this);
}

int TcxCustomGridTableItem::Index() const { return FGridView->IndexOfItem(this); }
int TcxCustomGridTableItem::VisibleIndex() const { return FGridView->IndexOfVisibleItem(this); }

void TcxCustomGridTableItem::Changed(bool ASizeChange) {
  if (ASizeChange)
    FGridView->SizeChanged();
  else
    FGridView->LayoutChanged();
}

String TcxCustomGridTableItem::Caption() const {
  return FCaptionAssigned ? FCaption : (FDataBinding ? FDataBinding->DefaultCaption() : String());
}

void TcxCustomGridTableItem::SetCaption(const String& Value) {
  if (FCaptionAssigned && FCaption == Value) return;
  FCaption = Value;
  FCaptionAssigned = true;
  FGridView->ItemCaptionChanged(this);
}

void TcxCustomGridTableItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FGridView->ItemVisibilityChanged(this);
}

int TcxCustomGridTableItem::Width() const {
  if (FWidthAssigned || !FDataBinding) return FWidth;
  return std::max(FDataBinding->DefaultWidth(), FOptions.HorzSizing ? FMinWidth : 0);
}

void TcxCustomGridTableItem::SetWidth(int Value) {
  if (Value < FMinWidth) Value = FMinWidth;
  if (FWidthAssigned && FWidth == Value) return;
  FWidth = Value;
  FWidthAssigned = true;
  Changed(true);
}

void TcxCustomGridTableItem::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FWidthAssigned && FWidth < FMinWidth) FWidth = FMinWidth;
  Changed(true);
}

void TcxCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value) {
  if (FHeaderAlignmentHorz == Value) return;
  FHeaderAlignmentHorz = Value;
  Changed(false);
}

TcxDataSortOrder TcxCustomGridTableItem::SortOrder() const {
  return FGridView->DataController()->GetItemSortOrder(Index());
}

void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder Value) {
  if (SortOrder() == Value) return;
  ShowHourglassCursor();
  try {
    FGridView->DataController()->ChangeSorting(Index(), Value);
  } catch (...) {
    HideHourglassCursor();
    throw;
  }
  HideHourglassCursor();
}

int TcxCustomGridTableItem::SortIndex() const { return FGridView->DataController()->GetItemSortingIndex(Index()); }

bool TcxCustomGridTableItem::Focused() const { return FGridView->Controller()->FocusedItem() == this; }

void TcxCustomGridTableItem::SetFocused(bool Value) {
  if (Value)
    FGridView->Controller()->SetFocusedItem(this);
  else if (Focused())
    FGridView->Controller()->SetFocusedItem(nullptr);
}

void TcxCustomGridTableItem::SetContentStyle(TcxStyle* Value) {
  if (FContentStyle == Value) return;
  FContentStyle = Value;
  FGridView->ViewChanged();
}

// ---------------------------------------------------------------- data controller

TcxGridDataController::TcxGridDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}

TcxCustomGridTableView* TcxGridDataController::GridView() const {
  return dynamic_cast<TcxCustomGridTableView*>(Owner());
}

String TcxGridDataController::GetItemCaption(TObject* AItem) {
  auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return Item ? Item->Caption() : String();
}

int TcxGridDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return Item ? Item->ID() : -1;
}

TObject* TcxGridDataController::FindItemByID(int AID) { return GridView() ? GridView()->FindItemByID(AID) : nullptr; }

// ---------------------------------------------------------------- records and view data

TcxCustomGridRecord::TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const TcxRowInfo& ARecordInfo)
    : FViewData(AViewData), FIndex(AIndex), FRecordInfo(ARecordInfo) {}

TcxCustomGridTableView* TcxCustomGridRecord::GridView() const { return FViewData->GridView(); }

bool TcxCustomGridRecord::Focused() const { return FViewData->DataController()->GetFocusedRowIndex() == FIndex; }

void TcxCustomGridRecord::SetFocused(bool Value) {
  if (Value)
    GridView()->Controller()->SetFocusedRecordIndex(FIndex);
  else if (Focused())
    GridView()->Controller()->SetFocusedRecordIndex(-1);
}

bool TcxCustomGridRecord::Selected() const { return FViewData->DataController()->IsRowSelected(FIndex); }

bool TcxCustomGridRecord::IsEditing() const {
  return FViewData->DataController()->IsEditing() &&
         FViewData->DataController()->GetEditingRecordIndex() == RecordIndex();
}

String TcxCustomGridRecord::DisplayTexts(int AItemIndex) const {
  return FViewData->DataController()->GetDisplayText(RecordIndex(), AItemIndex);
}

Variant TcxCustomGridRecord::Values(int AItemIndex) const {
  return FViewData->DataController()->GetValue(RecordIndex(), AItemIndex);
}

int TcxCustomGridRecord::ValueCount() const { return FViewData->DataController()->GetItemCount(); }

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem) {
  GridView()->Changed(new TcxGridRecordChange(GridView(), this, RecordIndex(), AItem));
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewData::GridView());
}

TcxCustomDataController* TcxCustomGridTableViewData::DataController() const { return GridView()->DataController(); }

int TcxCustomGridTableViewData::RecordCount() const { return DataController()->GetRowCount(); }

TcxCustomGridRecord* TcxCustomGridTableViewData::Records(int Index) {
  if (Index < 0 || Index >= RecordCount()) return nullptr;
  if (FRecords.size() != size_t(RecordCount())) FRecords.resize(size_t(RecordCount()));
  auto& Slot = FRecords[size_t(Index)];
  if (!Slot) Slot = CreateRecord(Index, DataController()->GetRowInfo(Index));
  return Slot.get();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int ARecordIndex) {
  if (ARecordIndex < 0) return nullptr;
  return Records(DataController()->GetRowIndexByRecordIndex(ARecordIndex, false));
}

void TcxCustomGridTableViewData::Refresh(int ARecordCount) {
  FRecords.clear();
  FRecords.resize(size_t(std::max(ARecordCount, 0)));
}

std::unique_ptr<TcxCustomGridRecord> TcxCustomGridTableViewData::CreateRecord(int AIndex, const TcxRowInfo& AInfo) {
  return std::make_unique<TcxCustomGridRecord>(this, AIndex, AInfo);
}

// ---------------------------------------------------------------- changes

void TcxGridDataChange::Apply() {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(GridView);
  if (!View) return;
  View->ViewData()->Refresh(View->ViewData()->RecordCount());
  int Top = View->Controller()->TopRecordIndex();
  View->Controller()->CheckTopRecordIndex(Top);
  View->Controller()->SetTopRecordIndex(Top);
  View->SizeChanged();
}

void TcxGridRecordChange::Apply() {
  if (GridView) GridView->ViewChanged();
}

bool TcxGridRecordChange::IsCoveredBy(TcxCustomGridChange* AChange) {
  auto* Later = dynamic_cast<TcxCustomGridViewChange*>(AChange);
  if (!Later || !Later->GridView || Later->GridView != GridView) return false;
  return dynamic_cast<TcxGridLayoutChange*>(AChange) || dynamic_cast<TcxGridSizeChange*>(AChange) ||
         dynamic_cast<TcxGridDataChange*>(AChange);
}

bool TcxGridRecordChange::SameAs(TcxCustomGridChange* AChange) {
  if (!TcxCustomGridViewChange::SameAs(AChange)) return false;
  auto* C = static_cast<TcxGridRecordChange*>(AChange);
  return C->Record == Record && C->RecordIndex == RecordIndex && C->Item == Item;
}

void TcxGridFocusedRecordChange::Apply() {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(GridView);
  if (!View || !View->IsReadyForChanges()) return;
  View->Controller()->FocusedRecordChanged(PrevFocusedRecordIndex, FocusedRecordIndex);
}

// ---------------------------------------------------------------- controller

TcxCustomGridTableView* TcxCustomGridTableController::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridController::GridView());
}
TcxCustomGridTableViewData* TcxCustomGridTableController::ViewData() const { return GridView()->ViewData(); }
TcxCustomDataController* TcxCustomGridTableController::DataController() const { return GridView()->DataController(); }

int TcxCustomGridTableController::FocusedRecordIndex() const { return DataController()->GetFocusedRowIndex(); }

void TcxCustomGridTableController::SetFocusedRecordIndex(int Value) {
  if (Value < -1 || Value >= ViewData()->RecordCount()) return;
  DataController()->ChangeFocusedRowIndex(Value);
}

TcxCustomGridRecord* TcxCustomGridTableController::FocusedRecord() const { return ViewData()->Records(FocusedRecordIndex()); }

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* Value) {
  if (Value && !Value->CanFocus()) return;
  if (FFocusedItem == Value) return;
  TcxCustomGridTableItem* Prev = FFocusedItem;
  FFocusedItem = Value;
  FocusedItemChanged(Prev);
}

int TcxCustomGridTableController::FocusedItemIndex() const { return FFocusedItem ? FFocusedItem->VisibleIndex() : -1; }

void TcxCustomGridTableController::SetFocusedItemIndex(int Value) {
  SetFocusedItem(Value >= 0 && Value < GridView()->VisibleItemCount() ? GridView()->VisibleItems(Value) : nullptr);
}

void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) {
  CancelIncSearching();
  GridView()->ViewChanged();
  if (GridView()->OnFocusedItemChanged) GridView()->OnFocusedItemChanged(GridView(), APrevFocusedItem, FFocusedItem);
}

void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* AItem) {
  if (GetIncSearchingItem() == AItem || GridView()->OptionsBehavior()->IncSearchItem == AItem) CancelIncSearching();
  if (GridView()->OptionsBehavior()->IncSearchItem == AItem) GridView()->OptionsBehavior()->IncSearchItem = nullptr;
  if (FFocusedItem == AItem) FFocusedItem = nullptr;
}

int TcxCustomGridTableController::VisibleRecordCount() { return 1; }

int TcxCustomGridTableController::GetMaxTopRecordIndex() {
  return std::max(0, ViewData()->RecordCount() - std::max(1, VisibleRecordCount()));
}

void TcxCustomGridTableController::CheckTopRecordIndex(int& Value) {
  if (Value > GetMaxTopRecordIndex()) Value = GetMaxTopRecordIndex();
  if (Value < 0) Value = 0;
}

void TcxCustomGridTableController::SetTopRecordIndex(int Value) {
  if (FCheckingTop) return;
  FCheckingTop = true;
  CheckTopRecordIndex(Value);
  FCheckingTop = false;
  if (FTopRecordIndex == Value) return;
  FTopRecordIndex = Value;
  GridView()->LayoutChanged();
  if (GridView()->OnTopRecordIndexChanged) GridView()->OnTopRecordIndexChanged(GridView());
}

void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return;
  int Index = ARecord->Index();
  if (Index < FTopRecordIndex)
    SetTopRecordIndex(Index);
  else {
    int Visible = std::max(1, VisibleRecordCount());
    if (Index >= FTopRecordIndex + Visible) SetTopRecordIndex(Index - Visible + 1);
  }
}

void TcxCustomGridTableController::MakeFocusedRecordVisible() { MakeRecordVisible(FocusedRecord()); }

bool TcxCustomGridTableController::FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle) {
  int Count = ViewData()->RecordCount();
  if (Count == 0) return false;
  int Next;
  if (AFocusedRecordIndex < 0)
    Next = AGoForward ? 0 : Count - 1;
  else {
    Next = AFocusedRecordIndex + (AGoForward ? 1 : -1);
    if (Next < 0 || Next >= Count) {
      if (!AGoOnCycle) return false;
      Next = AGoForward ? 0 : Count - 1;
    }
  }
  SetFocusedRecordIndex(Next);
  return FocusedRecordIndex() == Next;
}

bool TcxCustomGridTableController::FocusFirstRecord() {
  if (ViewData()->RecordCount() == 0) return false;
  SetFocusedRecordIndex(0);
  return FocusedRecordIndex() == 0;
}

bool TcxCustomGridTableController::FocusLastRecord() {
  int Last = ViewData()->RecordCount() - 1;
  if (Last < 0) return false;
  SetFocusedRecordIndex(Last);
  return FocusedRecordIndex() == Last;
}

bool TcxCustomGridTableController::FocusNextPage() {
  if (ViewData()->RecordCount() == 0) return false;
  MakeFocusedRecordVisible();
  int Visible = std::max(1, VisibleRecordCount());
  int LastVisible = std::min(FTopRecordIndex + Visible, ViewData()->RecordCount()) - 1;
  if (FocusedRecordIndex() == LastVisible) ScrollPage(true);
  LastVisible = std::min(FTopRecordIndex + Visible, ViewData()->RecordCount()) - 1;
  SetFocusedRecordIndex(LastVisible);
  return FocusedRecordIndex() == LastVisible;
}

bool TcxCustomGridTableController::FocusPrevPage() {
  if (ViewData()->RecordCount() == 0) return false;
  MakeFocusedRecordVisible();
  if (FocusedRecordIndex() == FTopRecordIndex) ScrollPage(false);
  SetFocusedRecordIndex(FTopRecordIndex);
  return FocusedRecordIndex() == FTopRecordIndex;
}

bool TcxCustomGridTableController::FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle) {
  int Count = GridView()->VisibleItemCount();
  for (int Step = 1; Step <= Count; ++Step) {
    int I = AFocusedItemIndex < 0 ? (AGoForward ? Step - 1 : Count - Step)
                                  : AFocusedItemIndex + (AGoForward ? Step : -Step);
    if (I < 0 || I >= Count) {
      if (!AGoOnCycle) return false;
      I = (I + Count) % Count;
    }
    TcxCustomGridTableItem* Item = GridView()->VisibleItems(I);
    if (Item->CanFocus()) {
      SetFocusedItem(Item);
      return true;
    }
  }
  return false;
}

void TcxCustomGridTableController::ScrollPage(bool AForward) {
  int Visible = std::max(1, VisibleRecordCount());
  SetTopRecordIndex(FTopRecordIndex + (AForward ? Visible : -Visible));
}

void TcxCustomGridTableController::ScrollRecords(bool AForward, int ACount) {
  SetTopRecordIndex(FTopRecordIndex + (AForward ? ACount : -ACount));
}

bool TcxCustomGridTableController::IsMultiSelect() const {
  return GridView()->OptionsSelection()->MultiSelect() && GridView()->GetFocused();
}

void TcxCustomGridTableController::MultiSelectMouseDown(int ARowIndex, TShiftState AShift) {
  if (!IsMultiSelect() || ARowIndex < 0) return;
  TcxCustomDataController* DC = DataController();
  DC->BeginUpdate();
  try {
    if (AShift.Contains(ssShift) && DC->HasSelectionAnchor())
      DC->SelectFromAnchor(ARowIndex, AShift.Contains(ssCtrl));
    else if (AShift.Contains(ssCtrl)) {
      DC->ChangeRowSelection(ARowIndex, !DC->IsRowSelected(ARowIndex));
      DC->SetSelectionAnchor(ARowIndex);
    } else {
      DC->ClearSelection();
      DC->ChangeRowSelection(ARowIndex, true);
      DC->SetSelectionAnchor(ARowIndex);
    }
  } catch (...) {
    DC->EndUpdate();
    throw;
  }
  DC->EndUpdate();
}

void TcxCustomGridTableController::MultiSelectKeyDown(Word AKey, TShiftState AShift) {
  int Row = FocusedRecordIndex();
  if (!IsMultiSelect() || Row < 0) return;
  TcxCustomDataController* DC = DataController();
  if (AKey == VK_SPACE && AShift.Contains(ssCtrl)) {
    DC->ChangeRowSelection(Row, !DC->IsRowSelected(Row));
    FEatKeyPress = true;
    return;
  }
  if (AShift.Contains(ssShift)) {
    if (DC->HasSelectionAnchor()) DC->SelectFromAnchor(Row, false);
    return;
  }
  DC->SetSelectionAnchor(Row);
  if (AShift == TShiftState{ssCtrl}) return;
  DC->BeginUpdate();
  try {
    DC->ClearSelection();
    DC->ChangeRowSelection(Row, true);
  } catch (...) {
    DC->EndUpdate();
    throw;
  }
  DC->EndUpdate();
}

TcxCustomGridTableItem* TcxCustomGridTableController::GetIncSearchingItem() const {
  TcxCustomGridTableView* View = GridView();
  if (FFocusedItem && View->OptionsSelection()->CellSelect()) return FFocusedItem;
  if (TcxCustomGridTableItem* Item = View->OptionsBehavior()->IncSearchItem) return Item;
  return View->VisibleItemCount() > 0 ? View->VisibleItems(0) : nullptr;
}

bool TcxCustomGridTableController::IsIncSearching() const { return DataController()->Search()->GetSearching(); }

String TcxCustomGridTableController::IncSearchingText() const { return DataController()->Search()->GetSearchText(); }

void TcxCustomGridTableController::SetIncSearchingText(const String& Value) {
  TcxCustomGridTableItem* Item = GetIncSearchingItem();
  if (!Item || (IsIncSearching() && Value == IncSearchingText())) return;
  if (Value.empty())
    CancelIncSearching();
  else
    DataController()->Search()->Locate(Item->Index(), Value);
  GridView()->ViewChanged();
}

void TcxCustomGridTableController::CancelIncSearching() {
  if (!IsIncSearching()) return;
  DataController()->Search()->Cancel();
  GridView()->ViewChanged();
}

void TcxCustomGridTableController::KeyPress(char32_t& Key) {
  if (FEatKeyPress) {
    FEatKeyPress = false;
    Key = 0;
    return;
  }
  TcxCustomGridTableItem* Item = GetIncSearchingItem();
  if (!GridView()->OptionsBehavior()->IncSearch || !Item || !Item->Options().IncSearch || DataController()->IsEditing())
    return;
  if (Key == 8) {
    Key = 0;  // Backspace was handled by KeyDown
  } else if (Key >= 32) {
    String Text = IsIncSearching() ? IncSearchingText() : String();
    AppendUtf8(Text, Key);
    Key = 0;
    SetIncSearchingText(Text);
  }
}

void TcxCustomGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  bool Ctrl = Shift.Contains(ssCtrl);
  if (Key == VK_SPACE && Ctrl) {
    MultiSelectKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (Key == 'A' && Shift == TShiftState{ssCtrl} && IsMultiSelect()) {
    DataController()->SelectAll();
    Key = 0;
    return;
  }
  if (IsIncSearching()) {
    switch (Key) {
      case VK_BACK: {
        String Text = IncSearchingText();
        // Drop the last character (not byte).
        size_t Cut = Text.size();
        while (Cut > 0 && (static_cast<unsigned char>(Text[--Cut]) & 0xC0) == 0x80) {}
        SetIncSearchingText(Text.substr(0, Cut));
        Key = 0;
        return;
      }
      case VK_ESCAPE:
        CancelIncSearching();
        Key = 0;
        return;
      case VK_UP:
      case VK_DOWN:
        if (Shift.Contains(ssCtrl)) {
          DataController()->Search()->LocateNext(Key == VK_DOWN);
          Key = 0;
          return;
        }
        break;
      default: break;
    }
  }
  int PrevFocused = FocusedRecordIndex();
  switch (Key) {
    case VK_UP: FocusNextRecord(FocusedRecordIndex(), false); break;
    case VK_DOWN: FocusNextRecord(FocusedRecordIndex(), true); break;
    case VK_PRIOR: FocusPrevPage(); break;
    case VK_NEXT: FocusNextPage(); break;
    case VK_HOME:
      if (Ctrl || GridView()->VisibleItemCount() == 0)
        FocusFirstRecord();
      else
        FocusNextItem(-1, true);
      break;
    case VK_END:
      if (Ctrl || GridView()->VisibleItemCount() == 0)
        FocusLastRecord();
      else
        FocusNextItem(-1, false);
      break;
    case VK_LEFT: FocusNextItem(FocusedItemIndex(), false); break;
    case VK_RIGHT: FocusNextItem(FocusedItemIndex(), true); break;
    default: return;
  }
  if (FocusedRecordIndex() != PrevFocused) MultiSelectKeyDown(Key, Shift);
  Key = 0;
}

bool TcxCustomGridTableController::MouseWheel(TShiftState Shift, int WheelDelta) {
  (void)Shift;
  if (WheelDelta == 0) return false;
  ScrollRecords(WheelDelta < 0, 3);
  return true;
}

void TcxCustomGridTableController::InitScrollBarsParameters() {
  TcxGridSite* S = Site();
  if (!S) return;
  int Count = ViewData()->RecordCount();
  int Page = std::max(1, VisibleRecordCount());
  S->SetScrollBarInfo(sbVertical, 0, Count - 1, 1, Page, FTopRecordIndex, true, true);
}

void TcxCustomGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind != sbVertical) return;
  switch (AScrollCode) {
    case scLineUp: ScrollRecords(false, 1); break;
    case scLineDown: ScrollRecords(true, 1); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    case scTrack:
    case scPosition: SetTopRecordIndex(AScrollPos); break;
    default: break;
  }
  AScrollPos = FTopRecordIndex;
}

void TcxCustomGridTableController::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex) {
  (void)APrevFocusedRecordIndex, (void)AFocusedRecordIndex;
  MakeFocusedRecordVisible();
  GridView()->ViewChanged();
}

// ---------------------------------------------------------------- the view

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* AOwner) : TcxCustomGridView(AOwner) {}

TcxCustomGridTableView::~TcxCustomGridTableView() = default;

void TcxCustomGridTableView::CreateOptions() {
  TcxCustomGridView::CreateOptions();
  FOptionsData = std::make_unique<TcxCustomGridTableOptionsData>(this);
  FOptionsBehavior = std::make_unique<TcxCustomGridTableOptionsBehavior>(this);
}

void TcxCustomGridTableView::DestroyHandlers() {
  // The data controller refers to the items; it goes before them.
  TcxCustomGridView::DestroyHandlers();
  FVisibleItems.clear();
  FItems.clear();
}

TcxCustomGridTableController* TcxCustomGridTableView::Controller() const {
  return static_cast<TcxCustomGridTableController*>(TcxCustomGridView::Controller());
}

TcxCustomGridTableViewData* TcxCustomGridTableView::ViewData() const {
  return static_cast<TcxCustomGridTableViewData*>(TcxCustomGridView::ViewData());
}

std::unique_ptr<TcxCustomDataController> TcxCustomGridTableView::CreateDataController() {
  return TcxCustomDataController::New<TcxGridDataController>(this);
}

std::unique_ptr<TcxCustomGridViewData> TcxCustomGridTableView::CreateViewData() {
  return std::make_unique<TcxCustomGridTableViewData>(this);
}

int TcxCustomGridTableView::IndexOfItem(const TcxCustomGridTableItem* AItem) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == AItem) return int(I);
  return -1;
}

int TcxCustomGridTableView::IndexOfVisibleItem(const TcxCustomGridTableItem* AItem) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), AItem);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(int AID) const {
  for (auto& Item : FItems)
    if (Item->ID() == AID) return Item.get();
  return nullptr;
}

TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  TcxCustomGridTableItem* Item = NewItem();
  Item->SetID(FNextID++);
  FItems.emplace_back(Item);
  Item->Init();
  DataController()->AddItem(Item);
  RefreshVisibleItemsList();
  SizeChanged();
  return Item;
}

void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  int Index = IndexOfItem(AItem);
  if (Index < 0) return;
  Controller()->ItemRemoved(AItem);
  DataController()->RemoveItem(AItem);
  std::unique_ptr<TcxCustomGridTableItem> Holder = std::move(FItems[size_t(Index)]);
  FItems.erase(FItems.begin() + Index);
  RefreshVisibleItemsList();
  SizeChanged();
}

void TcxCustomGridTableView::ClearItems() {
  BeginUpdate();
  try {
    while (!FItems.empty()) RemoveItem(FItems.back().get());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (auto& Item : FItems)
    if (Item->IsVisible()) FVisibleItems.push_back(Item.get());
  ArrangeVisibleItems(FVisibleItems);
}

void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem) {
  if (!AItem->IsVisible() && DataController()->Search()->GetItemIndex() == AItem->Index())
    Controller()->CancelIncSearching();
  RefreshVisibleItemsList();
  if (!AItem->IsVisible() && Controller()->FocusedItem() == AItem) Controller()->SetFocusedItem(nullptr);
  SizeChanged();
}

void TcxCustomGridTableView::ItemCaptionChanged(TcxCustomGridTableItem* AItem) {
  (void)AItem;
  LayoutChanged();
}

void TcxCustomGridTableView::DataControllerChanged(TcxUpdateControlInfo* AInfo) {
  if (auto* F = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo))
    FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, F->NewItemRowFocusingChanged);
  else if (auto* S = dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
    SelectionChanged(S);
  else if (auto* R = dynamic_cast<TcxUpdateRecordInfo*>(AInfo))
    RecordChanged(R->RecordIndex);
  else if (dynamic_cast<TcxDataChangedInfo*>(AInfo) || dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
    DataChanged();
  else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo))
    ViewChanged();
}

void TcxCustomGridTableView::DataChanged() {
  Changed(new TcxGridDataChange(this));
  if (Grid()) Grid()->NotifySubscribers(gnkRecordsChanged, nullptr);
}

void TcxCustomGridTableView::RecordChanged(int ARecordIndex) {
  Changed(new TcxGridRecordChange(this, ViewData()->GetRecordByRecordIndex(ARecordIndex), ARecordIndex));
}

void TcxCustomGridTableView::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  Changed(new TcxGridFocusedRecordChange(this, APrevFocusedRecordIndex, AFocusedRecordIndex,
                                         ANewItemRecordFocusingChanged));
  if (Grid()) Grid()->NotifySubscribers(gnkFocusedRecordChanged, nullptr);
  if (OnFocusedRecordChanged) {
    TcxCustomGridView* Watch = this;
    AddDestroyWatch(&Watch);
    auto Handler = OnFocusedRecordChanged;
    Handler(this, ViewData()->Records(APrevFocusedRecordIndex), ViewData()->Records(AFocusedRecordIndex),
            ANewItemRecordFocusingChanged);
    if (Watch) RemoveDestroyWatch(&Watch);
  }
}

void TcxCustomGridTableView::SelectionChanged(TcxSelectionChangedInfo* AInfo) {
  (void)AInfo;
  ViewChanged();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// ---------------------------------------------------------------- layout storage

namespace {
const std::vector<String>& FilterOptionNames() {
  static const std::vector<String> Names{"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                         "fcoSoftCompare"};
  return Names;
}
const std::vector<String>& FilterPropertyNames() {
  static const std::vector<String> Names{"FilterActive",      "FilterDateTimeFormat",  "FilterMaxValueListCount",
                                         "FilterOptions",     "FilterPercentWildcard", "FilterUnderscoreWildcard",
                                         "Filter"};
  return Names;
}
const String HexPrefix = "Hex:";
}  // namespace

bool TcxCustomGridTableView::GetStoredProperties(std::vector<String>& AList) {
  if (StoredPropertyGroups() & spgFiltering)
    AList.insert(AList.end(), FilterPropertyNames().begin(), FilterPropertyNames().end());
  return TcxCustomGridView::GetStoredProperties(AList);
}

Variant TcxCustomGridTableView::GetStoredPropertyValue(const String& AName) {
  TcxDataFilterCriteria* Filter = DataController()->Filter();
  if (AName == "FilterActive") return Variant(Filter->Active());
  if (AName == "FilterDateTimeFormat") return Variant(Filter->DateTimeFormat());
  if (AName == "FilterMaxValueListCount") return Variant(std::int32_t(Filter->MaxValueListCount()));
  if (AName == "FilterOptions") {
    std::uint32_t Bits = std::uint32_t(Filter->Options().ToInt());
    return Variant(SetToString(&Bits, 1, FilterOptionNames()));
  }
  if (AName == "FilterPercentWildcard") return Variant(String(1, Filter->PercentWildcard()));
  if (AName == "FilterUnderscoreWildcard") return Variant(String(1, Filter->UnderscoreWildcard()));
  if (AName == "Filter") {
    TStringStream Stream;
    Filter->WriteData(&Stream);
    return Variant(HexPrefix + StringToHex(Stream.DataString()));
  }
  return TcxCustomGridView::GetStoredPropertyValue(AName);
}

void TcxCustomGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  TcxDataFilterCriteria* Filter = DataController()->Filter();
  if (AName == "FilterActive")
    Filter->SetActive(AValue.AsBoolean());
  else if (AName == "FilterDateTimeFormat")
    Filter->SetDateTimeFormat(VarToStr(AValue));
  else if (AName == "FilterMaxValueListCount")
    Filter->SetMaxValueListCount(std::max(0, AValue.AsInteger()));
  else if (AName == "FilterOptions") {
    std::uint32_t Bits = 0;
    StringToSet(VarToStr(AValue), &Bits, 1, FilterOptionNames());
    Filter->SetOptions(TcxFilterCriteriaOptions::FromInt(Bits));
  } else if (AName == "FilterPercentWildcard" || AName == "FilterUnderscoreWildcard") {
    String Text = VarToStr(AValue);
    bool Percent = AName == "FilterPercentWildcard";
    char Ch = Text.empty() ? (Percent ? '%' : '_') : Text[0];
    if (Percent)
      Filter->SetPercentWildcard(Ch);
    else
      Filter->SetUnderscoreWildcard(Ch);
  } else if (AName == "Filter") {
    String Text = VarToStr(AValue);
    if (Text.compare(0, HexPrefix.size(), HexPrefix) == 0) Text.erase(0, HexPrefix.size());
    // Converted whole before the criteria change: a bad digit leaves the filter as it was.
    TStringStream Stream(HexToString(Text));
    Filter->ReadData(&Stream);
  } else
    TcxCustomGridView::SetStoredPropertyValue(AName, AValue);
}
