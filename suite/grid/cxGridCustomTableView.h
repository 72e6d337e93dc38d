// Record-and-item views: items bound to the data controller, the records that stand in
// front of its rows, the controller that moves the focus over them, and the custom table
// view that dispatches the data controller's notices into deferred changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "suite/data/cxCustomData.h"
#include "suite/grid/cxGridCustomView.h"

class TcxCustomEditProperties;
class TcxGridEditingController;
class TcxCustomGridTableView;
class TcxCustomGridTableItem;
class TcxCustomGridRecord;
class TcxCustomGridTableViewData;

// ---------------------------------------------------------------- items and data binding

// Binds an item to the data controller's item of the same index. The database binding
// adds the field name.
class TcxGridItemDataBinding : public TPersistent {
public:
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem) {}
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomDataController* DataController() const;
  virtual void Init() {}
  virtual String DefaultCaption() { return String(); }
  virtual TAlignment DefaultAlignment() { return taLeftJustify; }
  // The item's width while its Width is not assigned.
  virtual int DefaultWidth() { return 64; }

private:
  TcxCustomGridTableItem* FItem;
};

class TcxCustomGridTableItemOptions {
public:
  bool Editing = true, Filtering = true, Focusing = true, IncSearch = true;
  bool Grouping = true, HorzSizing = true, Moving = true, Sorting = true;
};

// One column of a record view. Its cells show their display texts; the editor kind of the
// item (Properties) is where the edit controls come in: while it is null the cells draw and
// measure the text themselves (TcxGridDataCellViewInfo, TcxGridRowsViewInfo).
class TcxCustomGridTableItem : public TPersistent {
public:
  explicit TcxCustomGridTableItem(TcxCustomGridTableView* AGridView);
  ~TcxCustomGridTableItem() override;
  virtual void Init();

  TcxCustomGridTableView* GridView() const { return FGridView; }
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  int Index() const;
  int ID() const { return FID; }
  void SetID(int Value) { FID = Value; }
  int VisibleIndex() const;
  bool IsVisible() const { return FVisible && !FHidden; }

  String Caption() const;
  void SetCaption(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Width() const;
  bool IsWidthAssigned() const { return FWidthAssigned; }
  void SetWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder Value);
  int SortIndex() const;
  bool Focused() const;
  void SetFocused(bool Value);
  TcxCustomGridTableItemOptions& Options() { return FOptions; }
  TcxStyle* ContentStyle() const { return FContentStyle; }
  void SetContentStyle(TcxStyle* Value);
  // The edit properties the cells are drawn, measured and edited with; none yet.
  TcxCustomEditProperties* Properties() const { return FProperties; }
  // The horizontal alignment of the cells: the binding's default (for a field, its
  // Alignment) until the editors supply theirs.
  virtual TAlignment GetCellAlignment() { return FDataBinding->DefaultAlignment(); }
  virtual bool CanSort() { return FOptions.Sorting; }
  virtual bool CanFocus() { return IsVisible() && FOptions.Focusing; }

protected:
  virtual std::unique_ptr<TcxGridItemDataBinding> CreateDataBinding();
  void Changed(bool ASizeChange);

private:
  TcxCustomGridTableView* FGridView;
  std::unique_ptr<TcxGridItemDataBinding> FDataBinding;
  int FID = 0;
  String FCaption;
  bool FCaptionAssigned = false;
  bool FVisible = true;
  bool FHidden = false;
  int FWidth = 64;
  bool FWidthAssigned = false;
  int FMinWidth = 20;
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  TcxCustomGridTableItemOptions FOptions;
  TcxStyle* FContentStyle = nullptr;
  TcxCustomEditProperties* FProperties = nullptr;
};

// What the grid's data controllers share: captions and ids of the view's items.
class IcxGridDataController {
public:
  virtual ~IcxGridDataController() = default;
  virtual TcxCustomGridTableView* GridView() const = 0;
};

class TcxGridDataController : public TcxCustomDataController, public IcxGridDataController {
  TRAVEL_CLASS(TcxGridDataController, TcxCustomDataController)
public:
  explicit TcxGridDataController(TComponent* AOwner);
  TcxCustomGridTableView* GridView() const override;
  String GetItemCaption(TObject* AItem) override;
  int GetItemID(TObject* AItem) override;
  TObject* FindItemByID(int AID) override;
};

// ---------------------------------------------------------------- records and view data

// A record stands in front of one row of the data controller: its row index is its place
// among the visible rows, its record index the data controller's record.
class TcxCustomGridRecord : public TObject {
public:
  TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const TcxRowInfo& ARecordInfo);
  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  TcxCustomGridTableView* GridView() const;
  int Index() const { return FIndex; }
  int RecordIndex() const { return FRecordInfo.RecordIndex; }
  int Level() const { return FRecordInfo.Level; }
  bool Focused() const;
  void SetFocused(bool Value);
  bool Selected() const;
  bool IsData() const { return true; }
  bool IsNewItemRecord() const { return false; }
  bool IsEditing() const;
  String DisplayTexts(int AItemIndex) const;
  Variant Values(int AItemIndex) const;
  int ValueCount() const;
  void Invalidate(TcxCustomGridTableItem* AItem = nullptr);

private:
  TcxCustomGridTableViewData* FViewData;
  int FIndex;
  TcxRowInfo FRecordInfo;
};

class TcxCustomGridTableViewData : public TcxCustomGridViewData {
public:
  using TcxCustomGridViewData::TcxCustomGridViewData;
  TcxCustomGridTableView* GridView() const;
  TcxCustomDataController* DataController() const;
  int RecordCount() const;
  // Made on first access; all are dropped when the rows change.
  TcxCustomGridRecord* Records(int Index);
  TcxCustomGridRecord* GetRecordByRecordIndex(int ARecordIndex);
  int GetRecordIndexByRecord(TcxCustomGridRecord* ARecord) const { return ARecord ? ARecord->RecordIndex() : -1; }
  void Refresh(int ARecordCount);
  void Rebuild() { FRecords.clear(); }

protected:
  virtual std::unique_ptr<TcxCustomGridRecord> CreateRecord(int AIndex, const TcxRowInfo& AInfo);

private:
  std::vector<std::unique_ptr<TcxCustomGridRecord>> FRecords;
};

// ---------------------------------------------------------------- changes of table views

// Records were re-read: the view data is rebuilt and the layout computed again. Never
// queued.
class TcxGridDataChange : public TcxCustomGridViewChange {
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Apply() override;
  bool IsQueueable() override { return false; }
};

class TcxGridRecordChange : public TcxCustomGridViewChange {
public:
  TcxGridRecordChange(TcxCustomGridView* AGridView, TcxCustomGridRecord* ARecord, int ARecordIndex,
                      TcxCustomGridTableItem* AItem = nullptr)
      : TcxCustomGridViewChange(AGridView), Item(AItem), Record(ARecord), RecordIndex(ARecordIndex) {}
  TcxCustomGridTableItem* Item;
  TcxCustomGridRecord* Record;
  int RecordIndex;
  void Apply() override;
  bool IsCoveredBy(TcxCustomGridChange* AChange) override;
  bool SameAs(TcxCustomGridChange* AChange) override;
};

class TcxGridFocusedRecordChange : public TcxCustomGridViewChange {
public:
  TcxGridFocusedRecordChange(TcxCustomGridView* AGridView, int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                             bool ANewItemRecordFocusingChanged)
      : TcxCustomGridViewChange(AGridView),
        PrevFocusedRecordIndex(APrevFocusedRecordIndex),
        FocusedRecordIndex(AFocusedRecordIndex),
        NewItemRecordFocusingChanged(ANewItemRecordFocusingChanged) {}
  int PrevFocusedRecordIndex, FocusedRecordIndex;
  bool NewItemRecordFocusingChanged;
  void Apply() override;
};

// ---------------------------------------------------------------- controller

class TcxCustomGridTableController : public TcxCustomGridController {
public:
  using TcxCustomGridController::TcxCustomGridController;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomDataController* DataController() const;

  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int Value);
  TcxCustomGridRecord* FocusedRecord() const;
  TcxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TcxCustomGridTableItem* Value);
  int FocusedItemIndex() const;
  void SetFocusedItemIndex(int Value);

  int TopRecordIndex() const { return FTopRecordIndex; }
  void SetTopRecordIndex(int Value);
  // The number of records that fit on a page with the current layout.
  virtual int VisibleRecordCount();
  int GetMaxTopRecordIndex();
  void CheckTopRecordIndex(int& Value);
  void MakeFocusedRecordVisible();
  void MakeRecordVisible(TcxCustomGridRecord* ARecord);

  bool FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle = false);
  bool FocusFirstRecord();
  bool FocusLastRecord();
  bool FocusNextPage();
  bool FocusPrevPage();
  bool FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle = false);
  void ScrollPage(bool AForward);
  void ScrollRecords(bool AForward, int ACount);

  // In-place editing: the controller that lends the focused cell the editor of its item's
  // Properties. None until the editors are linked; KeyDown and the data cells' mouse-down
  // then leave Enter, F2 and typing to it.
  TcxGridEditingController* EditingController() const { return FEditingController; }

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool MouseWheel(TShiftState Shift, int WheelDelta) override;
  // Incremental search (OptionsBehavior.IncSearch): typed characters locate the first row,
  // from the focused one on, whose display text in the search item begins with them.
  TcxCustomGridTableItem* GetIncSearchingItem() const;
  bool IsIncSearching() const;
  String IncSearchingText() const;
  void SetIncSearchingText(const String& Value);
  void CancelIncSearching();

  // Multi-select: a plain press or key makes the focused record the only selected one and
  // the anchor; Shift selects from the anchor; Ctrl with a press (or Ctrl+Space) toggles.
  bool IsMultiSelect() const;
  void MultiSelectMouseDown(int ARowIndex, TShiftState AShift);
  void MultiSelectKeyDown(Word AKey, TShiftState AShift);
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex);
  virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem);
  void ItemRemoved(TcxCustomGridTableItem* AItem);

private:
  TcxCustomGridTableItem* FFocusedItem = nullptr;
  int FTopRecordIndex = 0;
  bool FCheckingTop = false;
  bool FEatKeyPress = false;
  TcxGridEditingController* FEditingController = nullptr;
};

// ---------------------------------------------------------------- options

class TcxCustomGridTableOptionsData : public TcxCustomGridOptions {
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  bool Deleting = true, Editing = true, Inserting = true, Appending = false;
  bool CancelOnExit = true, DeletingConfirmation = true;
};

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptions {
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  bool FocusCellOnCycle = false, FocusCellOnTab = false, FocusFirstCellOnNewRecord = false;
  bool GoToNextCellOnEnter = false, ImmediateEditor = true, IncSearch = false, PullFocusing = false;
  bool DragScrolling = true, DragOpening = true, CellHints = false;
  // The item searched when no item is focused with CellSelect; none: the first visible one.
  TcxCustomGridTableItem* IncSearchItem = nullptr;
};

// ---------------------------------------------------------------- the view

class TcxCustomGridTableView : public TcxCustomGridView {
  TRAVEL_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
  explicit TcxCustomGridTableView(TComponent* AOwner = nullptr);
  ~TcxCustomGridTableView() override;

  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomGridTableOptionsData* OptionsData() const { return FOptionsData.get(); }
  TcxCustomGridTableOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }

  int ItemCount() const { return int(FItems.size()); }
  TcxCustomGridTableItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  int IndexOfItem(const TcxCustomGridTableItem* AItem) const;
  int VisibleItemCount() const { return int(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  int IndexOfVisibleItem(const TcxCustomGridTableItem* AItem) const;
  TcxCustomGridTableItem* FindItemByID(int AID) const;
  // Creates an item of the view's item class and appends it.
  TcxCustomGridTableItem* CreateItem();
  void RemoveItem(TcxCustomGridTableItem* AItem);
  void ClearItems();
  void RefreshVisibleItemsList();
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem);
  virtual void ItemCaptionChanged(TcxCustomGridTableItem* AItem);

  // With the filtering group stored: "FilterActive", "FilterDateTimeFormat",
  // "FilterMaxValueListCount", "FilterOptions", "FilterPercentWildcard",
  // "FilterUnderscoreWildcard" and "Filter" (the criteria stream as "Hex:" and hex digits).
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  void DataControllerChanged(TcxUpdateControlInfo* AInfo) override;
  virtual void DataChanged();
  virtual void RecordChanged(int ARecordIndex);
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex, bool ANewItemRecordFocusingChanged);
  virtual void SelectionChanged(TcxSelectionChangedInfo* AInfo);

  std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                     TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>
      OnFocusedRecordChanged;
  std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* APrevFocusedItem,
                     TcxCustomGridTableItem* AFocusedItem)>
      OnFocusedItemChanged;
  TNotifyEvent OnTopRecordIndexChanged;
  TNotifyEvent OnSelectionChanged;

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override;
  std::unique_ptr<TcxCustomGridViewData> CreateViewData() override;
  virtual TcxCustomGridTableItem* NewItem() = 0;
  // Puts the freshly listed visible items into the order the view shows them in, leaving
  // out any that the view's own arrangement does not show.
  virtual void ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) { (void)AItems; }
  void CreateOptions() override;
  void DestroyHandlers() override;

private:
  std::vector<std::unique_ptr<TcxCustomGridTableItem>> FItems;
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  std::unique_ptr<TcxCustomGridTableOptionsData> FOptionsData;
  std::unique_ptr<TcxCustomGridTableOptionsBehavior> FOptionsBehavior;
  int FNextID = 0;
  int FPrevFocusedRecordIndex = -1;
};
