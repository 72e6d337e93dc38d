// Record-and-item views: items bound to the data controller, the records that stand in
// front of its rows, the controller that moves the focus over them, and the custom table
// view that dispatches the data controller's notices into deferred changes.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Lists.h"
#include "suite/data/cxCustomData.h"
#include "suite/data/cxData.h"
#include "suite/data/cxDataTypeInfo.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors-extra/cxNavigator.h"
#include "suite/grid/cxFilterControlUtils.h"
#include "suite/grid/cxGridCustomView.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"

class TcxCustomEdit;
class TStrings;
class TcxCustomEditData;
class TcxCustomEditProperties;
class TcxEditRepositoryItem;
class TcxInplaceEditList;
class TTimer;
class TcxGridEditingController;
class TcxCustomGridTableView;
class TcxCustomGridTableItem;
class TcxCustomGridRecord;
class TcxCustomGridTableViewData;
class TcxCustomGridTableController;
class TcxCustomGridTableViewInfo;
class TcxGridRecordCellHitTest;
class TcxGridTableCellViewInfo;
class TcxCustomGridRecordViewInfo;

// ---------------------------------------------------------------- items and data binding

// Binds an item to the data controller's item of the same index. The database binding
// adds the field name. Its class, and the class of the editor defaults provider it owns,
// come from the view's data controller.
class TcxGridItemDataBinding : public TPersistent {
  TRAVEL_CLASS(TcxGridItemDataBinding, TPersistent)
public:
  using TCreateArg = TcxCustomGridTableItem*;
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem);
  ~TcxGridItemDataBinding() override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomDataController* DataController() const;
  TcxDataFilterCriteria* Filter() const;
  // The type of the item's values in the data controller (none outside its fields); set, the
  // data controller changes the type of the item's field, and the item its default editor.
  TcxValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(TcxValueTypeClass Value);
  // A value the program keeps with the binding; the grid never reads it.
  int Data() const { return FData; }
  void SetData(int Value) { FData = Value; }
  // Another binding's data value and value type class.
  void Assign(TPersistent* Source) override;
  virtual void Init() {}
  virtual String DefaultCaption() { return String(); }
  virtual TAlignment DefaultAlignment() { return taLeftJustify; }
  // The item's width while its Width is not assigned.
  static constexpr int BaseDefaultWidth = 64;
  virtual int DefaultWidth() { return BaseDefaultWidth; }
  // The editor the item takes while it has neither a repository item nor properties of its
  // own: the one registered for the value type of its data (none when nothing is).
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  // The defaults the item's editor takes from the bound data; every use of the item's
  // properties goes through the item, which hands them this provider first. None when the
  // data controller names no provider class.
  virtual IcxEditDefaultValuesProvider* GetDefaultValuesProvider();
  // The data controller keeps display texts for the item, so its editor must not format
  // the values by its own rules.
  bool IsDisplayFormatDefined();
  // Whether the filter holds a condition on the item; set to false, its conditions go
  // (true changes nothing).
  bool Filtered() const;
  void SetFiltered(bool Value);
  // A condition on the item added to AParent (none: the filter's top list), its text
  // passed through the item's OnGetFilterDisplayText; with AReplaceExisting the item's
  // other conditions go first.
  TcxFilterCriteriaItem* AddToFilter(TcxFilterCriteriaItemList* AParent, TcxFilterOperatorKind AOperatorKind,
                                     const Variant& AValue, const String& ADisplayText, bool AReplaceExisting);
  // The text a filter value is shown with: ADisplayText as the item's
  // OnGetFilterDisplayText leaves it.
  void GetFilterDisplayText(const Variant& AValue, String& ADisplayText);
  // Loads AValueList with the item's distinct values (OnGetFilterValues may change it) and
  // fills AStrings with the text of each entry, in the list's order, the entry as its object.
  void GetFilterStrings(TStrings* AStrings, TcxDataFilterValueList* AValueList);

protected:
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }

private:
  TcxCustomGridTableItem* FItem;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
  int FData = 0;
};

// The defaults of an item's editor in a view without a data set: the base answers, with the
// display format decided by the binding.
class TcxGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  TRAVEL_CLASS(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  using TCreateArg = TcxGridItemDataBinding*;
  explicit TcxGridDefaultValuesProvider(TcxGridItemDataBinding* ABinding = nullptr)
      : TcxCustomEditDefaultValuesProvider(ABinding), FBinding(ABinding) {}
  TcxGridItemDataBinding* Binding() const { return FBinding; }
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;

private:
  TcxGridItemDataBinding* FBinding;
};

// Whether an item's cells show their editor's buttons: as the view says, never, or in
// every record.
enum TcxGridItemShowEditButtons { isebDefault, isebNever, isebAlways };

// The base of an item's settings objects: it belongs to its item, and a changed setting
// lays the item's view out again.
class TcxCustomGridTableItemCustomOptions : public TPersistent {
  TRAVEL_CLASS(TcxCustomGridTableItemCustomOptions, TPersistent)
public:
  TcxCustomGridTableItemCustomOptions() = default;
  explicit TcxCustomGridTableItemCustomOptions(TcxCustomGridTableItem* AItem) : FItem(AItem) {}
  TcxCustomGridTableItem* Item() const { return FItem; }
  void SetItem(TcxCustomGridTableItem* AItem) { FItem = AItem; }

protected:
  // A layout change of the item (nothing while the item is in no view).
  void Changed();

private:
  TcxCustomGridTableItem* FItem = nullptr;
};

class TcxCustomGridTableItemOptions : public TcxCustomGridTableItemCustomOptions {
  TRAVEL_CLASS(TcxCustomGridTableItemOptions, TcxCustomGridTableItemCustomOptions)
public:
  TcxCustomGridTableItemOptions() = default;
  TcxCustomGridTableItemOptions(const TcxCustomGridTableItemOptions&) = delete;
  // Copies the options, through the setters where there is one.
  TcxCustomGridTableItemOptions& operator=(const TcxCustomGridTableItemOptions& Source);
  void Assign(TPersistent* Source) override;
  bool Editing = true, Filtering = true, Focusing = true, IncSearch = true;
  bool Grouping = true, HorzSizing = true, Moving = true, Sorting = true;
  // Read at every paint of a cell.
  TcxGridItemShowEditButtons ShowEditButtons = isebDefault;
  // Setters that act on the item at once: switched off, editing ends, the focus moves on
  // to the next item and the incremental search in the item stops; filtering and the edit
  // buttons lay the view out again.
  void SetEditing(bool Value);
  void SetFiltering(bool Value);
  void SetFocusing(bool Value);
  void SetIncSearch(bool Value);
  void SetShowEditButtons(TcxGridItemShowEditButtons Value);
  // Whether the user may size the column: its width and header edge change with it.
  void SetHorzSizing(bool Value);
};

// A column's options: the item's, with grouping, sizing, moving and sorting published.
class TcxGridColumnOptions : public TcxCustomGridTableItemOptions {
  TRAVEL_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
public:
  using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  using TcxCustomGridTableItemOptions::operator=;
};

// The look of an item's cells: slot 0 Content over the view's content; OnGetContentStyle
// may give the cells of one record another style.
using TcxGridGetCellStyleEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                    TcxCustomGridTableItem* AItem, TcxStyle*& AStyle)>;
enum : int { isContent = 0 };

class TcxCustomGridTableItemStyles : public TcxCustomGridStyles {
  TRAVEL_CLASS(TcxCustomGridTableItemStyles, TcxCustomGridStyles)
public:
  explicit TcxCustomGridTableItemStyles(TPersistent* AOwner);
  TcxCustomGridTableItem* Item() const { return FItem; }
  // The item's view; none while the item is in no view.
  TcxCustomGridView* GetGridView() const override;
  TcxStyle* Content() const { return dynamic_cast<TcxStyle*>(GetStyle(isContent)); }
  void SetContent(TcxStyle* Value) { SetStyle(isContent, Value); }
  // The style the item's cells of ARecord take over the view's content: the event's when it
  // gives one, else Content.
  TcxStyle* GetContentStyle(TcxCustomGridRecord* ARecord);
  // The look of the item's cells of ARecord: the event's style over Content over the view's
  // content look of the record.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams);
  // Content (AData: the record, may be none) stands on the view's content look of the record.
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // Every slot and the events of another item's styles.
  void Assign(TPersistent* Source) override;
  TcxGridGetCellStyleEvent OnGetContentStyle;

private:
  TcxCustomGridTableItem* FItem;
};

// The item events: the text shown for a record's value, the editor kind of a record's cell,
// and the values and texts of the item's filter list.
using TcxGridGetDisplayTextEvent =
    std::function<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, String& AText)>;
using TcxGridGetPropertiesEvent = std::function<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                                     TcxCustomEditProperties*& AProperties)>;
using TcxGridGetFilterDisplayTextEvent =
    std::function<void(TcxCustomGridTableItem* Sender, const Variant& AValue, String& ADisplayText)>;
using TcxGridGetFilterValuesEvent = std::function<void(TcxCustomGridTableItem* Sender, TcxDataFilterValueList* AValueList)>;
// The cell of one record and one item; record views give it to their events.
class TcxGridTableDataCellViewInfo;
// Custom drawing of a data cell; set ADone to skip the default drawing.
using TcxGridTableDataCellCustomDrawEvent = std::function<void(
    TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;

// One column of a record view. Its cells are edited with the editor kind of the item: its
// repository item's properties, else its own Properties, else the default editor of the
// value type of its field.
//
// An item is a component of the view's owner (the form finds it by name) whose parent is the
// view: the view keeps it in its list and frees it with itself, and an item freed by its
// owner or from code first leaves the view.
class TcxCustomGridTableItem : public TComponent, public IcxEditRepositoryItemListener, public IcxStoredObject {
  TRAVEL_CLASS(TcxCustomGridTableItem, TComponent)
public:
  // Outside any view until the view adds it (CreateItem, or a reader setting its parent).
  explicit TcxCustomGridTableItem(TComponent* AOwner = nullptr);
  ~TcxCustomGridTableItem() override;
  // The view is the item's parent in a component stream.
  bool HasParent() const override { return FGridView != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  // Being read from a stream, or its view is.
  bool IsLoading() const;
  virtual void Init();
  // The settings of another item: caption, visibility, widths, options, editor and binding.
  void Assign(TPersistent* Source) override;

  TcxCustomGridTableView* GridView() const { return FGridView; }
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  int Index() const;
  int ID() const { return FID; }
  void SetID(int Value) { FID = Value; }
  int VisibleIndex() const;
  // Shown in the view: Visible alone decides (Hidden only keeps the item off the lists that
  // offer items for showing and filtering).
  bool IsVisible() const { return FVisible; }

  String Caption() const;
  void SetCaption(const String& Value);
  bool IsCaptionAssigned() const { return FCaptionAssigned; }
  // An empty caption set on purpose is not written as "Caption" (an empty text is never
  // written); "IsCaptionAssigned" carries it, so that it does not come back as the field's.
  void DefineProperties(TFiler* Filer) override;
  // A kind of item may read as invisible or hidden beyond its own setting (a table view's
  // preview column does).
  virtual bool Visible() const { return FVisible; }
  // Whether Visible may go into the component stream (when it differs from its default).
  virtual bool IsVisibleStored() const { return true; }
  void SetVisible(bool Value);
  // A hidden item is not offered in the customization form nor in the filter dialogs; a
  // visible one is still shown.
  virtual bool Hidden() const { return FHidden; }
  void SetHidden(bool Value);
  // Moves the item to that place in the view's list (clamped to it).
  void SetIndex(int Value);
  int Width() const;
  bool IsWidthAssigned() const { return FWidthAssigned; }
  // Not below MinWidth while the item can be sized by the user; an item that cannot be
  // sized takes any width that is not negative.
  void SetWidth(int Value);
  virtual bool CanHorzSize() { return true; }
  // The least width the user may size the item to; an item that cannot be sized keeps its
  // width, so nothing makes it narrower.
  int MinWidth();
  // The minimum as set, whatever the sizing options: what a layout stores.
  int AssignedMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  // Where the caption stands in a header taller than its text; top until assigned.
  TcxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TcxAlignmentVert Value);
  // The place of the item among the grouping items; -1 when not grouped.
  int GroupIndex() const;
  void SetGroupIndex(int Value);
  // Visible as it was when the item got grouped.
  bool VisibleBeforeGrouping() const { return FVisibleBeforeGrouping; }
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder Value);
  int SortIndex() const;
  bool Focused() const;
  // The incremental search runs in this item.
  bool IsIncSearching() const;
  // The filter holds conditions on this item; set to False, they are removed (True changes
  // nothing).
  bool Filtered() const;
  void SetFiltered(bool Value);
  // The view's handlers and data controller.
  TcxCustomGridTableController* Controller() const;
  TcxCustomDataController* DataController() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomGridTableViewInfo* ViewInfo() const;
  // Made unfocused, the focus goes on to the next focusable shown item, wrapping round;
  // none when there is no other.
  void SetFocused(bool Value);
  TcxCustomGridTableItem* NextFocusableItem() const;
  TcxCustomGridTableItemOptions& Options() { return *FOptions; }
  TcxCustomGridTableItemStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxCustomGridTableItemStyles* Value) { FStyles->Assign(Value); }
  TcxStyle* ContentStyle() const { return FStyles ? FStyles->Content() : nullptr; }
  void SetContentStyle(TcxStyle* Value) { FStyles->SetContent(Value); }
  // The text of the item's value in a record: the data controller's, then OnGetDisplayText.
  String GetDisplayText(TcxCustomGridRecord* ARecord);
  void DoGetDisplayText(TcxCustomGridRecord* ARecord, String& AText);
  // The editor kind of a record's cell: GetProperties, replaced by OnGetProperties.
  TcxCustomEditProperties* GetPropertiesForRecord(TcxCustomGridRecord* ARecord);
  void DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText);
  void DoGetFilterValues(TcxDataFilterValueList* AValueList);
  TcxGridGetDisplayTextEvent OnGetDisplayText;
  TcxGridGetPropertiesEvent OnGetProperties;
  // Another handler may give the cells other editors: the view is laid out again.
  void SetOnGetProperties(TcxGridGetPropertiesEvent Value);
  // Drawing this item's cells, before the view's OnCustomDrawCell.
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  TcxGridGetFilterDisplayTextEvent OnGetFilterDisplayText;
  TcxGridGetFilterValuesEvent OnGetFilterValues;
  // Never called: a designer lists the properties' and the styles' events under the
  // "PropertiesEvents" and "StylesEvents" entries, which share this one slot.
  TNotifyEvent NestedEvents;
  // The item's own editor kind; none until PropertiesClassName names a registered class.
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  // Copies the settings into the own properties (nothing when there are none).
  void SetProperties(TcxCustomEditProperties* Value);
  String PropertiesClassName() const;
  void SetPropertiesClassName(const String& Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  // The properties the cells are edited with (see the class comment); none outside a view.
  TcxCustomEditProperties* GetProperties();
  // Whether the editing controller edits this item; setting starts or ends editing.
  bool Editing() const;
  void SetEditing(bool Value);
  virtual bool CanEdit();
  bool CanInitEditing();
  // The item's value in the record being edited; Null when no record is focused.
  Variant GetEditValue();
  void SetEditValue(const Variant& Value);
  // Where the in-place editor of the focused cell goes, in site coordinates; empty when the
  // focused record shows no cell of this item.
  virtual TRect GetFocusedCellEditBounds() { return TRect(); }
  // Gives the in-place editor's style the look of the focused cell (its colour, font, text
  // colour and buttons), so that the editor shows as the cell under it; nothing when the
  // focused record shows no cell of this item.
  virtual void InitFocusedCellEditStyle(TcxCustomEditStyle* AStyle) { (void)AStyle; }
  // Whether the in-place editor is kept inside the view's editor clipping area at its right
  // and bottom (a column that never scrolls answers no).
  virtual bool HidesClippedEdit() { return true; }
  // Whether the focused cell lies where its editor may not show: the editor is then moved
  // out of sight while it keeps editing.
  virtual bool IsFocusedCellClipped() { return false; }
  // Best fit: the width that shows the widest value of the records in range (all, or
  // OptionsBehavior.BestFitMaxRecordCount from the top record) with the editor's border and
  // buttons, plus 2; 0 when nothing is measured. ApplyBestFit sets it as the width.
  virtual int CalculateBestFitWidth();
  virtual void ApplyBestFit();
  // Sets a width the user chose (best fit, the end of sizing by the mouse) with the item
  // marked on the controller as the one being sized while it does.
  virtual void ApplyBestFitWidth(int AWidth);
  // The controller's item being sized is this item.
  virtual bool IsBeingSized();
  // The style the best fit measures with: the parameters' font, and the editor's buttons
  // shown or hidden as in a focused record.
  std::unique_ptr<TcxContainerStyle> BestFitStyle(TcxCustomEditProperties* AProperties, const TcxViewParams& AParams);
  // Forgets the caption and the width set on the item: it takes its data's again.
  virtual void RestoreDefaults();
  // The colours and font of the item's cells in a record (none: of the item itself).
  virtual void GetCellParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) { (void)ARecord, (void)AParams; }
  // The height of a cell whose editor shows one line in that font: the editor's own height plus 2.
  int CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont);
  // The edit data the in-place editor keeps for this item between edits.
  TcxCustomEditData*& EditData() { return FEditData; }
  // Whether the cell of a record shows its editor's buttons: isebAlways, isebNever, or
  // (isebDefault) the view's OptionsView.ShowEditButtons: gsebAlways, or
  // gsebForFocusedRecord for the focused record.
  bool ShowButtons(bool ARecordIsFocused);
  // The one edit style the item's cells are drawn with, filled for each cell by InitStyle.
  // A record's own editor kind (OnGetProperties) may want a style of another class.
  TcxCustomEditStyle* GetEditStyle(TcxCustomEditProperties* AProperties = nullptr);
  // The cell's colour, font and text colour; buttons shown (ShowButtons) or hidden while
  // inactive; hot tracking on.
  void InitStyle(TcxCustomEditStyle* AStyle, const TcxViewParams& AParams, bool ARecordIsFocused);
  // The view data that lays the cells out with these properties and the item's edit style,
  // kept while the properties stay the same; its settings are read again at every request.
  TcxCustomEditViewData* GetEditViewData(TcxCustomEditProperties* AProperties);
  // The editor can size itself to its content (automatic row height).
  bool CanAutoHeight();
  void ItemRemoved(TcxEditRepositoryItem* AItem) override;
  void PropertiesChanged(TcxEditRepositoryItem* AItem) override;
  // The type of the item's values changed: its default editor may be another one now.
  void ValueTypeClassChanged();
  // The view's data changed (read again, reopened): the binding takes its data afresh.
  virtual void DataChanged();
  // The horizontal alignment of the cells: the one set on the editor's properties, else the
  // binding's default (for a field, its Alignment).
  virtual TAlignment GetCellAlignment();
  // Sorting by the item and grouping by it need an editor whose values can be ordered, the
  // view's customize switch and the item's own; moving needs the two switches.
  virtual bool CanSort();
  virtual bool CanGroup();
  virtual bool CanMove();
  // The incremental search may look through the item's texts: its editor finds texts by
  // their beginning, and the view and the item have the search on.
  virtual bool CanIncSearch();
  // Shown, focusing allowed, and the view selects cells (without CellSelect whole records
  // are focused, no cell).
  virtual bool CanFocus();
  // The item's values can be filtered: its editor filters (a picture or a blob cannot) and
  // the item's own Filtering is on.
  virtual bool CanFilter();
  // Offered in the filter builder's list of items.
  virtual bool IsFilterableInDialog() { return CanFilter(); }
  // Layout storage of the item: "AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex".
  // Other names read as Null and are ignored when written. A layout knows an item by its
  // ID, in decimal digits, or, where the view stores its items by name, by its Name (an
  // item without a name still by its ID).
  String GetStoredObjectName() override;
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

protected:
  virtual std::unique_ptr<TcxGridItemDataBinding> CreateDataBinding();
  virtual std::unique_ptr<TcxCustomGridTableItemStyles> CreateStyles();
  void Changed(bool ASizeChange);
  // Hands the properties the binding's default values provider, without a change report.
  void InitProperties(TcxCustomEditProperties* AProperties);
  // A kind of item whose options publish more takes an options object of its own class.
  void ReplaceOptions(std::unique_ptr<TcxCustomGridTableItemOptions> AOptions);
  // A kind of item whose styles publish more makes them again from its own CreateStyles.
  void ReplaceStyles();
  // Takes an item that is being freed out of its view while the freed kind's own part still
  // stands; every kind of item calls it first in its destructor.
  void LeaveView() noexcept;

private:
  TcxCustomGridTableView* FGridView = nullptr;
  bool FLeavingView = false;
  std::unique_ptr<TcxGridItemDataBinding> FDataBinding;
  int FID = 0;
  String FCaption;
  bool FCaptionAssigned = false;
  bool FVisible = false;
  bool FHidden = false;
  int FWidth = 64;
  bool FWidthAssigned = false;
  int FMinWidth = 20;
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderAlignmentVert = vaTop;
  std::unique_ptr<TcxCustomGridTableItemOptions> FOptions;
  std::unique_ptr<TcxCustomGridTableItemStyles> FStyles;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  // The registered editor last taken by default; the item listens to it, so that its
  // properties are never used after it is gone.
  TcxEditRepositoryItem* FDefaultRepositoryItem = nullptr;
  void SetDefaultRepositoryItem(TcxEditRepositoryItem* Value);
  // Listens to Value in place of the item AField names (none for an item that is going);
  // whether it changed.
  bool ReplaceListenedItem(TcxEditRepositoryItem*& AField, TcxEditRepositoryItem* Value);
  TcxCustomEditData* FEditData = nullptr;
  bool FVisibleBeforeGrouping = true;
  std::unique_ptr<TcxCustomEditStyle> FEditStyle;
  TClass FEditStyleClass = nullptr;
  std::unique_ptr<TcxCustomEditViewData> FEditViewData;
  TcxCustomEditProperties* FEditViewDataProperties = nullptr;
  void EditPropertiesChanged();
  // A view copying another takes over what its items remember of their grouping.
  friend class TcxCustomGridTableView;
};

// What a view and its controller ask the data controller, which a database data
// controller answers for the data set: the answers given here are the ones of a view
// without a data set. Callers whose data controller offers none use their own defaults.
class IcxGridDataControllerHooks {
public:
  virtual ~IcxGridDataControllerHooks() = default;
  // The record window of grid mode fits the view again; nothing outside grid mode.
  virtual void CheckGridModeBufferCount() {}
  // One step (one page) of vertical scrolling done by the data controller; false: not
  // handled, the table controller moves its top record itself.
  virtual bool DoScroll(bool AForward, int ACount) { return (void)AForward, (void)ACount, false; }
  virtual bool DoScrollPage(bool AForward) { return (void)AForward, false; }
  // The classes of the binding made for each item of the view and of the editor defaults
  // provider that binding owns.
  virtual TClass GetItemDataBindingClass();
  virtual TClass GetItemDefaultValuesProviderClass();
  // Whether the navigator stands at the first or last record.
  virtual bool GetNavigatorIsBof() = 0;
  virtual bool GetNavigatorIsEof() = 0;
  // Stored properties the data controller keeps itself (false: not one of its names).
  virtual bool GetStoredPropertyValue(const String& AName, Variant& AValue) {
    (void)AName, (void)AValue;
    return false;
  }
  // A vertical scroll bar over the data set's records instead of the view's rows: its
  // position and range (-1: the rows' own).
  virtual int GetScrollBarPos() { return -1; }
  virtual int GetScrollBarRecordCount() { return -1; }
  virtual bool SetStoredPropertyValue(const String& AName, const Variant& AValue) {
    (void)AName, (void)AValue;
    return false;
  }
  // Setting that scroll bar's position (false: not handled).
  virtual bool SetScrollBarPos(int APosition) { return (void)APosition, false; }
};

// What the grid's data controllers share: captions and ids of the view's items, and the
// details of a master record, which are clones of the detail level's pattern view.
class IcxGridDataController : public IcxGridDataControllerHooks {
public:
  virtual TcxCustomGridTableView* GridView() const = 0;
  // The table controller's focused record is the first (last) one.
  bool GetNavigatorIsBof() override;
  bool GetNavigatorIsEof() override;

protected:
  // The clone made by the relation's level (the link object is the view itself).
  TObject* CreateGridDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex);
  TcxCustomDataController* GridDetailDataController(TObject* ALinkObject);
  // A new master record shows the first visible detail level; -1 without one.
  int GridDefaultActiveRelationIndex();
  // The kind of value the item's editor reads and writes while it edits (value, text or
  // lookup keys): what the data controller asks the field whether editing may start with.
  int ItemValueSource(int AItemIndex) const;
  // The text of a record's value as the item's editor writes it, when the editor does not
  // leave the formatting to the data (false: the data controller's own text).
  bool GridDisplayText(int ARecordIndex, int AItemIndex, String& AText);
  // An item sorts by its display text when its editor does (a picture list sorts by its
  // descriptions) or when OnGetDisplayText makes its texts.
  bool GridItemSortByDisplayText(int AItemIndex);
  // The view's OnCanSelectRecord for the row's record.
  bool GridCanSelectRow(int ARowIndex);
  // The data set wants a field focused: the item takes the focus and starts editing.
  void GridFocusControl(int AItemIndex, bool& ADone);
  // The item's default editor follows the new type of its values.
  void GridValueTypeClassChanged(int AItemIndex);
};

// The answers to the data controller's questions that come from the view, for a data
// controller of the grid derived from Base.
#define CX_GRID_VIEW_OVERRIDES(Base)                                                              \
  String GetDisplayText(int ARecordIndex, int AItemIndex) override {                               \
    String Text;                                                                                   \
    return GridDisplayText(ARecordIndex, AItemIndex, Text) ? Text : Base::GetDisplayText(ARecordIndex, AItemIndex); \
  }                                                                                                \
  bool GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayTextDefault) override {         \
    (void)ASortByDisplayTextDefault;                                                               \
    return GridItemSortByDisplayText(AItemIndex);                                                  \
  }                                                                                                \
  bool CanSelectRow(int ARowIndex) override { return GridCanSelectRow(ARowIndex); }               \
  void FocusControl(int AItemIndex, bool& ADone) override {                                        \
    Base::FocusControl(AItemIndex, ADone);                                                         \
    GridFocusControl(AItemIndex, ADone);                                                           \
  }                                                                                                \
  void DoValueTypeClassChanged(int AItemIndex) override {                                          \
    Base::DoValueTypeClassChanged(AItemIndex);                                                     \
    GridValueTypeClassChanged(AItemIndex);                                                         \
  }

#define CX_GRID_DETAIL_OVERRIDES                                                                        \
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override {        \
    return CreateGridDetailLinkObject(ARelation, ARecordIndex);                                         \
  }                                                                                                     \
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override {         \
    return GridDetailDataController(ALinkObject);                                                       \
  }                                                                                                     \
  int GetDefaultActiveRelationIndex() override { return GridDefaultActiveRelationIndex(); }

// The summary classes the view names (none: the data controller's own), for a data
// controller of the grid.
TClass cxGridSummaryItemClass(TcxCustomDataController* ADataController);
TClass cxGridSummaryGroupItemLinkClass(TcxCustomDataController* ADataController);

#define CX_GRID_SUMMARY_OVERRIDES(Base)                                                           \
  TClass GetSummaryItemClass() override {                                                          \
    TClass C = cxGridSummaryItemClass(this);                                                       \
    return C ? C : Base::GetSummaryItemClass();                                                    \
  }                                                                                                \
  TClass GetSummaryGroupItemLinkClass() override {                                                 \
    TClass C = cxGridSummaryGroupItemLinkClass(this);                                              \
    return C ? C : Base::GetSummaryGroupItemLinkClass();                                           \
  }

// The data controller of the views that hold their records themselves: a plain controller,
// active from its creation on.
class TcxGridDataController : public TcxDataController, public IcxGridDataController {
  TRAVEL_CLASS(TcxGridDataController, TcxDataController)
protected:
  std::unique_ptr<TcxDataFilterCriteria> CreateFilterCriteria() override;

public:
  explicit TcxGridDataController(TComponent* AOwner);
  CX_GRID_SUMMARY_OVERRIDES(TcxDataController)
  CX_GRID_VIEW_OVERRIDES(TcxDataController)
  TcxCustomGridTableView* GridView() const override;
  String GetItemCaption(TObject* AItem) override;
  int GetItemID(TObject* AItem) override;
  TObject* FindItemByID(int AID) override;
  void UpdateData() override;
  CX_GRID_DETAIL_OVERRIDES
  int GetItemValueSource(int AItemIndex) override { return ItemValueSource(AItemIndex); }
};

// ---------------------------------------------------------------- records and view data

// A record stands in front of one row of the data controller: its row index is its place
// among the visible rows, its record index the data controller's record. Its class tells
// the kind of row (see TcxCustomGridRow and the classes built on it).
class TcxCustomGridRecord : public TObject {
  TRAVEL_CLASS(TcxCustomGridRecord, TObject)
public:
  TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const TcxRowInfo& ARecordInfo);
  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableController* Controller() const;
  TcxCustomDataController* DataController() const;
  // The row index; -1 for the new-item record.
  int Index() const { return FIndex; }
  // The new-item record edits the data controller's internal record, which is made anew
  // after every record it appended.
  int RecordIndex() const;
  int GetRecordIndex() const { return RecordIndex(); }
  int Level() const { return FRecordInfo.Level; }
  bool Focused() const;
  void SetFocused(bool Value);
  // The new-item record counts as selected while it has the focus.
  bool Selected() const;
  // Whether the record is drawn focused and drawn selected: the view's DrawRecordFocused and
  // DrawRecordSelected.
  bool GetDrawFocused() const;
  bool GetDrawSelected() const;
  // The new-item record takes or gives up the focus; any other row joins or leaves the
  // selection.
  void SetSelected(bool Value);
  // A data row, or a group row heading the records with one value of a grouping item.
  bool IsData() const { return GetIsData(); }
  // A data row of a view whose level has visible detail levels: it expands to show the
  // details of its record.
  bool IsMaster() const;
  bool Expandable() const { return GetExpandable(); }
  bool Expanded() const { return GetExpanded(); }
  void SetExpanded(bool Value);
  // Opening and closing go to the kind of row, only for rows that can open.
  void ExpandRecord(bool ARecursive);
  void CollapseRecord(bool ARecursive);
  bool HasCells() const { return GetHasCells(); }
  bool IsFirst() const { return GetIsFirst(); }
  bool IsLast() const { return GetIsLast(); }
  bool IsParent() const { return GetIsParent(); }
  // The row this one lies in: the nearest row above with a smaller level; for a row at the
  // top level of a detail view, the master view's row of the master record.
  TcxCustomGridRecord* ParentRecord() const { return GetParentRecord(); }
  // The record is laid out on the screen now.
  bool IsOnScreen() const;
  // The new-item record, or a record laid out among the fully visible rows.
  bool Visible() const { return GetVisible(); }
  // Scrolls the record into view.
  void MakeVisible();
  bool IsDragHighlighted() const;
  // Reads the data controller's row information again (after the rows were re-sorted).
  void RefreshRecordInfo();
  // Master rows: whether a visible detail level has records for this master record.
  bool HasChildren() const;
  // The detail shown: the index of a child level of the view's level (-1: none); a hidden
  // one gives way to the first visible one when read.
  int ActiveDetailIndex();
  void SetActiveDetailIndex(int Value);
  int DetailGridViewCount() const;
  // The clone of detail level AIndex made for this record, created on first use.
  TcxCustomGridView* DetailGridViews(int AIndex) const;
  TcxCustomGridView* ActiveDetailGridView();
  TcxGridLevel* ActiveDetailLevel();
  bool ActiveDetailGridViewExists();
  // The open detail made for this record, without moving the active detail off a hidden
  // level (that may rebuild the rows and free this record and the view's cache items):
  // none when the active detail's level is hidden or its clone was never made.
  TcxCustomGridView* ShownDetailGridView();
  // The item a group row groups by; none for a data row.
  TcxCustomGridTableItem* GroupedItem() const;
  // A group row's text: the item's caption, " : " and the group's value, then a blank and
  // the group's summaries when it has any.
  String GetGroupRowCaption() const;
  // The row in which the user types a record to be appended.
  bool IsNewItemRecord() const { return FIndex == -1; }
  // The record index still lies among the data controller's records.
  bool GetIsValid() const;
  // Whether this row ends its group ADistance levels up: with 0, whether it is the last
  // child of its parent.
  bool IsLastAtLevel(int ADistance) const;
  bool IsEditing() const;
  // The text and the value of an item in the record; a group row gives those of its
  // grouping item, whichever item it is asked for.
  String DisplayTexts(int AItemIndex) const { return GetDisplayText(AItemIndex); }
  Variant Values(int AItemIndex) const { return GetValue(AItemIndex); }
  int ValueCount() const { return GetValueCount(); }
  virtual String GetDisplayText(int AItemIndex) const;
  virtual Variant GetValue(int AItemIndex) const;
  virtual int GetValueCount() const;
  void Invalidate(TcxCustomGridTableItem* AItem = nullptr);

  virtual void DoCollapse(bool ARecursive) = 0;
  virtual void DoExpand(bool ARecursive) = 0;
  // Opening or closing frees this record object (the rows are made anew).
  virtual bool GetDestroyingOnExpanding() const { return false; }
  virtual bool GetExpandable() const { return false; }
  virtual bool GetExpanded() const { return false; }
  virtual bool GetHasCells() const { return false; }
  virtual bool GetIsData() const { return true; }
  virtual bool GetIsFirst() const { return FIndex == 0; }
  virtual bool GetIsLast() const;
  virtual bool GetIsParent() const { return false; }
  virtual TcxCustomGridRecord* GetParentRecord() const;
  virtual bool GetVisible() const;
  virtual bool CanFocus() { return true; }
  // An open master row's way into its detail; none for other rows.
  virtual TcxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) {
    (void)ARecursive;
    return nullptr;
  }
  // The class of the view info that lays the record out on screen; none for a record no
  // view lays out.
  virtual TClass GetViewInfoClass() const { return nullptr; }

  // The keys the focused record takes itself (the controller hands it each key before its
  // own handling, once the incremental search has had its keys):
  // Enter (alone or with Shift), F2 and the input method's key open the focused cell's
  // editor, the input method's key going on to it; Left closes and Right opens a row that
  // can open; the numeric pad's "+" opens, "-" closes and "*" opens with everything below.
  // A key taken is set to 0. A row made anew by its opening (a group row) is gone when this
  // returns.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  // A character typed on a row with cells opens the focused cell's editor with it.
  virtual void KeyPress(char32_t& Key);
  // A character on its way to the record: the one a numeric-pad key typed after it opened or
  // closed this row is swallowed, any other goes to KeyPress.
  void DoKeyPress(char32_t& Key);

protected:
  const TcxRowInfo& RowInfo() const { return FRecordInfo; }

private:
  // The item whose value the record gives for AItemIndex: a group row's grouping item.
  int ValueItemIndex(int AItemIndex) const;
  // Set by a numeric-pad key that opened or closed this row (the key also types its
  // character), cleared by the next character or the next key.
  bool FIgnoreNextKeyPress = false;
  TcxCustomGridTableViewData* FViewData;
  int FIndex;
  TcxRowInfo FRecordInfo;
};

// A row of the table view.
class TcxCustomGridRow : public TcxCustomGridRecord {
  TRAVEL_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  // Whether a double click on the row opens or closes it.
  virtual bool ExpandOnDblClick() const { return GetExpandable(); }
  bool IsNewItemRow() const { return IsNewItemRecord(); }
};

// A row with the cells of one record; it never opens.
class TcxGridDataRow : public TcxCustomGridRow {
  TRAVEL_CLASS(TcxGridDataRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool ARecursive) override { (void)ARecursive; }
  void DoExpand(bool ARecursive) override { (void)ARecursive; }
  bool GetHasCells() const override { return true; }
  bool ExpandOnDblClick() const override { return false; }
  // TcxGridDataRowViewInfo.
  TClass GetViewInfoClass() const override;
};

// The row in which the user types a record to be appended.
class TcxGridNewItemRow : public TcxGridDataRow {
  TRAVEL_CLASS(TcxGridNewItemRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
};

// A data row of a view whose level has detail levels: it opens to show the details of its
// record.
class TcxGridMasterDataRow : public TcxGridDataRow {
  TRAVEL_CLASS(TcxGridMasterDataRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
  virtual bool GetHasChildren() const { return HasChildren(); }
  void DoCollapse(bool ARecursive) override;
  void DoExpand(bool ARecursive) override;
  // An expand button: every row with OptionsView.ExpandButtonsForEmptyDetails, else the
  // rows that have details or are open.
  bool GetExpandable() const override;
  bool GetExpanded() const override;
  bool ExpandOnDblClick() const override;
  TcxCustomGridRecord* GetFirstFocusableChild() override;
  TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) override;
  // TcxGridMasterDataRowViewInfo.
  TClass GetViewInfoClass() const override;
};

// The row heading the records with one value of a grouping item; opening it changes the
// rows, so the row objects are made anew.
class TcxGridGroupRow : public TcxCustomGridRow {
  TRAVEL_CLASS(TcxGridGroupRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool ARecursive) override;
  void DoExpand(bool ARecursive) override;
  bool GetDestroyingOnExpanding() const override { return true; }
  bool GetExpandable() const override { return true; }
  bool GetExpanded() const override;
  bool GetIsData() const override { return false; }
  bool GetIsParent() const override;
  bool ExpandOnDblClick() const override { return true; }
  // TcxGridGroupRowViewInfo.
  TClass GetViewInfoClass() const override;
};

class TcxCustomGridTableViewData : public TcxCustomGridViewData {
public:
  using TcxCustomGridViewData::TcxCustomGridViewData;
  TcxCustomGridTableView* GridView() const;
  TcxCustomDataController* DataController() const;
  int RecordCount() const;
  // Made on first access; all are dropped when the rows change.
  TcxCustomGridRecord* Records(int Index);
  // None outside 0 .. RecordCount - 1.
  TcxCustomGridRecord* RecordAtRow(int AIndex) { return Records(AIndex); }
  bool IsRowInRange(int AIndex) const { return AIndex >= 0 && AIndex < RecordCount(); }
  TcxCustomGridRecord* GetRecordByRecordIndex(int ARecordIndex);
  int GetRecordIndexOf(TcxCustomGridRecord* ARecord) const { return ARecord ? ARecord->RecordIndex() : -1; }
  void Refresh(int ARecordCount);
  void Rebuild() {
    FRecords.clear();
    ++FGeneration;
  }
  // Frees every record object; the rows stay and get new ones on their next access.
  void DestroyRecords();
  // Reads the row information of every record object again (the data behind the view was
  // re-sorted): the objects stay. Answers false, changing nothing, when that cannot hold:
  // rows came or went, or a row is now of another kind than its record object.
  bool RefreshRecords();
  // Counts the rebuilds and rearrangements of the records: a layout made before the last
  // one shows records that are gone or stand elsewhere.
  int Generation() const { return FGeneration; }
  // The new-item record exists while the view shows a new-item row.
  virtual bool HasNewItemRecord() { return false; }
  TcxCustomGridRecord* NewItemRecord() const { return FNewItemRecord.get(); }
  // The record the data controller is editing; none while it is not editing.
  TcxCustomGridRecord* EditingRecord();
  void CheckNewItemRecord();
  // Expanding inserts rows: the count is read again after every step.
  void ExpandAll(bool ARecursive = false);
  void CollapseAll(bool ARecursive = false);

protected:
  // The kind of row the data controller's row becomes; none where the view has no rows.
  virtual TClass GetRecordClass(const TcxRowInfo& AInfo) {
    (void)AInfo;
    return nullptr;
  }
  virtual TClass GetNewItemRecordClass() { return nullptr; }
  // Makes the record of a row of the kind GetRecordClass named; a view data of its own may
  // make records of its own kinds.
  virtual std::unique_ptr<TcxCustomGridRecord> CreateRecord(TClass AClass, int AIndex, const TcxRowInfo& AInfo);

private:
  std::vector<std::unique_ptr<TcxCustomGridRecord>> FRecords;
  std::unique_ptr<TcxCustomGridRecord> FNewItemRecord;
  int FGeneration = 0;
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

// A record of a view kept so that it can be found again after the view's records were made
// anew (a record object does not outlive that). A data row (or the new-item row) is kept by
// its record index, which stays through sorting and grouping; a group row shares the record
// index of the first record in it, so it is kept by its row, and found only while that row
// still is a group row of the same level over the same first record.
struct TcxGridRecordLink {
  TcxGridRecordLink() = default;
  explicit TcxGridRecordLink(TcxCustomGridRecord* ARecord);
  TcxCustomGridRecord* Find(TcxCustomGridTableViewData* AViewData) const;
  // Whether both name the same record.
  bool SameAs(const TcxGridRecordLink& AOther) const;
  int RecordIndex = -1;
  int RowIndex = -1;
  int Level = 0;
  bool IsGroup = false;
};

// The expand button of a record: opening expands the record (found again, as the records
// may have been made anew meanwhile).
class TcxGridDragOpenInfoExpand : public TcxCustomGridDragOpenInfo {
public:
  // The request for a record: it keeps the record's view and the way to find the record,
  // as the record object itself may be gone by the time the wait is over.
  explicit TcxGridDragOpenInfoExpand(TcxCustomGridRecord* ARecord);
  TcxCustomGridTableView* GridView;
  TcxGridRecordLink Record;
  bool SameAs(TcxCustomGridDragOpenInfo* AInfo) override;
  void Open() override;
};

// The base of the in-control drags of record views (column moving and sizing, row
// sizing): the view's table controller, the view and its view info.
class TcxCustomGridTableDragAndDropObject : public TcxCustomGridDragAndDropObject {
  TRAVEL_CLASS(TcxCustomGridTableDragAndDropObject, TcxCustomGridDragAndDropObject)
public:
  using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewInfo* ViewInfo() const;
};

// ---------------------------------------------------------------- controller

class TcxCustomGridTableController : public TcxCustomGridController {
public:
  explicit TcxCustomGridTableController(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableController() override;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomDataController* DataController() const;

  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int Value);
  // The record of the focused row, or the new-item record while the new-item row has the
  // focus; none when neither.
  TcxCustomGridRecord* FocusedRecord() const;
  virtual TcxCustomGridRecord* GetFocusedRecord();
  // Focuses a row or the new-item row; leaving the new-item row posts what was typed there.
  void FocusRecord(TcxCustomGridRecord* ARecord);
  bool IsNewItemRowFocused() const;
  // The new-item row gives up the focus: its editor closes and what was typed is posted.
  void LeaveNewItemRow();
  // In grid mode, once after the layout settles (a 1 ms timer), the data controller sizes
  // its record window to the view.
  void CheckGridModeBufferCount();
  TcxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TcxCustomGridTableItem* Value);
  int FocusedItemIndex() const;
  void SetFocusedItemIndex(int Value);
  // The item whose width best fit, or the end of a user's sizing, is setting; none at other
  // times. Auto width keeps that item's width (and the columns it keeps with it).
  TcxCustomGridTableItem* BestFitItem() const { return FBestFitItem; }
  void SetBestFitItem(TcxCustomGridTableItem* Value) { FBestFitItem = Value; }

  int TopRecordIndex() const { return FTopRecordIndex; }
  void SetTopRecordIndex(int Value);
  // The number of records that fit on a page with the current layout.
  virtual int VisibleRecordCount();
  // The number of records that fit whole in the rows area when laid out from a record
  // downward (or upward, ending with it); at least 1 while there is a record there.
  virtual int GetVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown);
  virtual int GetMaxTopRecordIndex();
  // The range of the vertical scroll bar in rows.
  virtual int GetScrollBarRecordCount();
  // In grid mode the bar has a step before the loaded records while the data set has
  // records before them, and one after them while it has records after them: there the
  // bar still scrolls, moving the data set's window.
  virtual int GetScrollBarOffsetBegin();
  virtual int GetScrollBarOffsetEnd();
  // The thumb's position and its track's length, and the top row a thumb position gives.
  virtual int GetScrollBarPosition();
  virtual int GetScrollBarTotal();
  virtual void SetScrollBarPosition(int Value);
  // Keeps a top row within the records and the last page; in grid mode a top row beyond
  // the loaded records first moves the data set's window over the distance.
  void CheckTopRecordIndex(int& Value);
  void MakeFocusedRecordVisible();
  void MakeRecordVisible(TcxCustomGridRecord* ARecord);
  // Brings the focused record and the item's cell into sight; each kind of view knows where
  // its cells lie (nothing here).
  virtual void MakeItemVisible(TcxCustomGridTableItem* /*AItem*/) {}

  // The next (or previous) record from a row. With AGoIntoDetails, forward from an open
  // master row enters its detail and backward onto one ends in the detail's last record.
  // Forward past the last record a view with Appending appends a new one (Down, Tab, the
  // navigator's Next); otherwise past the ends of a detail the focus goes on in the master
  // view.
  bool FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle = false, bool AGoIntoDetails = false);
  // One record on from the focused one among the records there are: scrolling and pull
  // focusing run over the records and stop at the last, they append none.
  bool FocusNextExistingRecord(bool AGoForward);
  bool FocusFirstRecord();
  bool FocusLastRecord();
  // The moves of the navigator and of the application. Each answers whether the focus
  // moved; with ASelect (always for the first and the last record), under multi-select in
  // the focused view, the record reached becomes the anchor and the only selected one.
  bool GoToFirst();
  bool GoToLast(bool AGoIntoDetails);
  bool GoToNext(bool AGoIntoDetails, bool ASelect);
  bool GoToPrev(bool AGoIntoDetails, bool ASelect);
  // The selected records, in the data controller's order of its selection; none for an
  // index outside it.
  int SelectedRecordCount() const;
  TcxCustomGridRecord* SelectedRecords(int AIndex) const;
  void ClearSelection();
  void SelectAll();
  // The controller of the master view; none for a view that is no detail.
  TcxCustomGridTableController* MasterController() const;
  // The last (first) visible row focused, a page on (back) when it already was; with ASelect,
  // under multi-select, it becomes the anchor and the only selected record. Whether the row
  // became focused.
  virtual bool FocusNextPage(bool ASelect);
  virtual bool FocusPrevPage(bool ASelect);
  // The next (previous) focusable item after AFocusedItemIndex focused. AGoOnCycle wraps round
  // within the record; AGoToNextRecordOnCycle goes past the end on to the next (previous)
  // record, whose first (last) cell takes the focus — out of the new-item row what was typed
  // is appended and the row keeps the focus.
  bool FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool AGoToNextRecordOnCycle);
  // The visible index of the next (or previous) item from AFocusedItemIndex that can be
  // focused; past the end only with AGoOnCycle, which sets ACycled. From -1 forward starts at
  // the first item, backward at the last one only with AGoOnCycle (without it there is nothing
  // before the start). -1 when there is none.
  virtual int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycled);
  // The next (previous) row from AFocusedRecordIndex whose record may take the focus, by the
  // same search as the items; -1 when there is none.
  int FindNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle);
  // The search both use: from AStart (-1: before the first) through ACount indexes, round the
  // end only with AGoOnCycle (which sets ACycled), to the first index AQualifies accepts.
  static int FindNextIndex(int AStart, int ACount, bool AGoForward, bool AGoOnCycle, bool& ACycled,
                           const std::function<bool(int)>& AQualifies);
  // A page or ACount rows on: the data controller's hooks first (grid mode moves the
  // focus over the data set), else the top record moves.
  void ScrollPage(bool AForward);
  void ScrollRecords(bool AForward, int ACount);
  // The top record a page on (back), whatever the data controller does with pages.
  virtual void ScrollPageDown();
  virtual void ScrollPageUp();
  // Whether the records follow one another sideways (the horizontal scroll bar scrolls them)
  // rather than from top to bottom; each kind of view answers for its own layout.
  virtual bool IsRecordsScrollHorizontal() = 0;
  TScrollBarKind RecordsScrollBarKind() { return IsRecordsScrollHorizontal() ? sbHorizontal : sbVertical; }

  // In-place editing: lends the focused cell the editor of its item's properties.
  TcxGridEditingController* EditingController() const;
  // The editing controller of this kind of controller, made the first time it is asked for.
  virtual std::unique_ptr<TcxGridEditingController> CreateEditingController();
  // An editor is open on a cell of the view.
  bool IsEditing() const;
  // Keys an in-place editor leaves to the controller: Tab, Esc, Page Up/Down, Up, Down, Insert.
  virtual bool IsKeyForController(Word AKey, TShiftState AShift);
  // With AlwaysShowEditor the focused cell keeps an open editor.
  void ShowEditIfAlways();
  // Set while the editor passes Enter on to move to the next cell.
  bool EnterPassThrough() const { return FEnterPassThrough; }
  void SetEnterPassThrough(bool Value) { FEnterPassThrough = Value; }
  // Whether records may be appended, deleted or inserted; with AOption the view's
  // OptionsData must allow it too.
  // Home and End move the focused cell along the row (cell selection on and a row with
  // cells focused) rather than going to the first and the last record.
  bool HomeEndMoveAlongCells();
  virtual bool CanAppend(bool AOption);
  virtual bool CanDelete(bool AOption);
  virtual bool CanInsert(bool AOption);
  // An item is focused and the data may be edited.
  virtual bool CanEdit();
  // The horizontal scroll bar may hide only while no navigator sits beside it.
  virtual bool CanHideHorzScrollBar();
  // No record before (IsBof) or after (IsEof) the focused one.
  bool IsBof();
  bool IsEof();
  // A new record inserted at the focused one, or appended at the end.
  virtual void CreateNewRecord(bool AAppend);
  // Deletes the selected records (the focused one without multi-select) after asking
  // "Delete record?" or "Delete all selected records?" when DeletingConfirmation is on.
  virtual void DeleteSelection();
  // Tab and Enter moving along the cells of the focused record; past its last cell on to the
  // next record only with FocusCellOnCycle. A record without cells to move along (a group row,
  // or no cell selection) gives the focus to the next record with FocusCellOnCycle, unless
  // AOnlyWithinRecord keeps it where it is.
  bool FocusNextCell(bool AGoForward, bool AOnlyWithinRecord);
  // The editor counts as not placed until the new layout shows its cell.
  void BeforeLayoutCalculated() override;
  // Also lets the editor follow its cell, or puts it out of sight when the cell is gone.
  void AfterLayoutCalculated() override;
  // A move of the editor left for the paint is made before it.
  void BeforePaint() override;
  // After a layout of the site: the top row applied again within its limits.
  virtual void CheckTopRecordIndexAgain();
  // Around a scroll that moves the layout instead of making it anew; afterwards the editor
  // follows its cell and the scroll bars the new position.
  virtual void BeforeOffset() {}
  virtual void AfterOffset() { AfterLayoutCalculated(); }
  // The view taking the focus shows the editor again with AlwaysShowEditor.
  void FocusGained() override;
  // The row that holds the detail becomes the focused row, where it stands: the view is
  // neither scrolled nor made the focused view.
  void DetailFocused(TcxCustomGridView* ADetail) override;
  // With UnselectFocusedRecordOnExit a selection of the focused record alone goes.
  void FocusLost() override;
  // OptionsData.CancelOnExit while the data controller inserts a record nobody has changed
  // yet: leaving the view drops that record (and the editor's value) instead of keeping it.
  virtual bool IsCancelOnExitApplicable();
  // The focus leaves the site: an untouched inserted record is cancelled with
  // CancelOnExit, else the editor's pending value is written into the record.
  void ExitSite() override;
  // With AlwaysShowEditor, coming back into the view's window opens the focused cell's editor.
  void EnterSite() override;
  // With FocusCellOnTab, Tab moves across the cells.
  bool WantsTab() override;

  // A key: the view's handling of it (DoKeyDown), then the selection it makes under
  // multi-select; rows scrolled by it are painted at once. A view freed by a handler while
  // the key runs leaves the key consumed.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // The view is about to lose the keyboard: the editor closes, its value taken unless the
  // view is loading or being destroyed, and the record being edited is posted.
  void BeforeKillFocus() override;
  // The in-place editor holding the keyboard counts as the view's.
  bool IsFocusedInside() override;
  // Whether the view's window may take the keyboard (a press on it): always while the view
  // does not have it or nothing is edited; from an open editor only without
  // AlwaysShowEditor and once the editor's value passes its check — a value that fails
  // raises the editor's error, the keyboard staying in the editor.
  bool MayFocus() override;
  bool AreAllRecordsShown() override;
  // A drag over the view: with OptionsBehavior.DragScrolling the view scrolls while it
  // waits over the top or the last visible record; with DragOpening a wait over an expand
  // button opens it; with DragHighlighting the record under it is drawn selected; with
  // DragFocusing dfDragOver it is focused (dfDragDrop: the record dropped on).
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  // What a drag waiting over the hit test opens: an expand button opens its record; none
  // for other parts.
  virtual std::unique_ptr<TcxCustomGridDragOpenInfo> GetDragOpenInfo(TcxCustomGridHitTest* AHitTest);
  // Where a drag waiting at (X, Y) scrolls the view: 0 nowhere, 3 up over the top visible
  // record, 4 down over the last one (1 left and 2 right are the table's).
  virtual int GetDragScrollDirection(int X, int Y);
  // One step of drag scrolling in a direction of GetDragScrollDirection.
  virtual void DragScrollStep(int ADirection);
  // A drag inside the view closes the editor, its value taken; after it the focused cell
  // gets its editor back with AlwaysShowEditor.
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  // A drag of the view's records is over, dropped or not: nothing stays highlighted, scrolls
  // or waits to open.
  void EndDrag(TObject* Target, int X, int Y) override;
  // Records dragged out of the view: the site shows the grid's drag cursor, the one for
  // several records when more than one is selected.
  bool StartDrag(TDragObject* DragObject) override;
  // Records dragged away leave no edit behind: a changed record is posted, an unchanged one
  // (a new record nothing was typed into) cancelled.
  void BeforeStartDrag() override;
  // Only records are dragged out of the view: a header pressed moves its column instead.
  bool CanDrag(int X, int Y) override { return DragRecordAt(X, Y) != nullptr; }
  // The record a drag hovers over (DragHighlighting); none outside a drag.
  TcxCustomGridRecord* DragHighlightedRecord() const;
  void SetDragHighlightedRecord(TcxCustomGridRecord* Value);
  // Incremental search (OptionsBehavior.IncSearch): typed characters locate the first row,
  // from the focused one on, whose display text in the search item begins with them.
  // The item a search would look through: the focused item under CellSelect, else the
  // behavior's IncSearchItem, else the first visible item.
  virtual TcxCustomGridTableItem* GetIncSearchItem() const;
  // The item being searched now; none while no search runs.
  TcxCustomGridTableItem* IncSearchingItem() const;
  bool IsIncSearching() const;
  String IncSearchingText() const;
  void SetIncSearchingText(const String& Value);
  void CancelIncSearching();

  // Multi-select: a plain press or key makes the focused record the only selected one and
  // the anchor; Shift selects from the anchor; Ctrl with a press (or Ctrl+Space) toggles.
  // MultiSelect is the view's option; IsMultiSelect holds only while the view is the grid's
  // focused one, the only view whose selection the keys and the mouse change.
  bool MultiSelect() const;
  bool IsMultiSelect() const;
  // Whether a key changes the selection once it has been handled: Space, Page Up and Page
  // Down always, any other key when it moved the focus to another record of the view.
  virtual bool IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged);
  virtual bool IsKeyForMultiSelect(Word AKey, TShiftState AShift, bool AFocusedRecordChanged);
  // The record at ARowIndex becomes the only selected one (nothing changes when it is already).
  void MakeOnlySelected(int ARowIndex);
  // A press on a row: a selected record keeps the selection until the button comes up
  // over it again (so that a selection can be dragged), any other changes it at once.
  void MultiSelectMouseDown(int ARowIndex, TShiftState AShift);
  // The button came up over the record of that row (-1: none) with those keys held.
  void MultiSelectMouseUp(int ARowIndex, TShiftState AShift);
  // The mouse went elsewhere: a selection waiting for the button-up is dropped.
  void CancelMouseOperations() override { ClearPendingSelection(); }
  // Forgets the selected record a press left for the button-up.
  virtual void ClearPendingSelection() { FPendingSelectRecordIndex = -1; }
  // Whether a press at the hit test changes the selection of records: multi-select, on a
  // record that is focused, on a part of it whose clicks select.
  virtual bool IsMultiSelectPoint(TcxCustomGridHitTest* AHitTest);
  // Repaint what shows the focus: the focused record; the selected records (with the focused
  // one, which shows the focus in the selection's look).
  virtual void InvalidateFocusedRecord();
  virtual void InvalidateSelection();
  // The grid's keyboard focus came or went: the view info hears of it (an open detail tells
  // its view), and the selection, whose look follows the focus, is drawn again.
  void ControlFocusChanged() override;
  // While a search runs it sees a key first: Backspace drops the last character, Esc ends
  // the search, Ctrl+Up and Ctrl+Down go to the previous and next match; those keys end there.
  virtual void IncSearchKeyDown(Word& Key, TShiftState Shift);
  // With pull focusing: whether the point lies beyond the records in the way they scroll,
  // and which way (AForward: further on). None in the base.
  virtual bool GetPullFocusingDirection(int X, int Y, bool& AForward) {
    (void)X, (void)Y, (void)AForward;
    return false;
  }
  void MultiSelectKeyDown(Word AKey, TShiftState AShift);
  void CalcScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  // The navigator's buttons follow the mouse and take their clicks.
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeaveSite() override;
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex);
  virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem);
  void ItemRemoved(TcxCustomGridTableItem* AItem);

  // Not while the view is being read or destroyed.
  bool CanMakeItemVisible();

private:
  void FocusTopRowFromNewItemRow();
  bool MoveFocusToNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool AGoIntoDetails,
                             bool AMayAppend);
  // The move itself, from view to view as the records lead.
  bool FocusNextRecordInGrid(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool AGoIntoDetails,
                             bool AMayAppend);

  std::unique_ptr<TTimer> FGridModeBufferTimer;
  // The drag's highlighted record (by record index) and the drag scrolling: its direction
  // (as GetDragScrollDirection answers) and its 20 ms timer.
  TcxGridRecordLink FDragHighlighted;
  int FDragRecordScrollDirection = 0;
  std::unique_ptr<TTimer> FDragRecordScrollTimer;
  void SetDragRecordScrollDirection(int ADirection);
  TcxCustomGridRecord* DragRecordAt(int X, int Y);
  // The highlight, the drag scrolling and the grid's wait to open what the drag is over end.
  void StopDragOver();

  TcxCustomGridTableItem* FFocusedItem = nullptr;
  TcxCustomGridTableItem* FBestFitItem = nullptr;
  int FTopRecordIndex = 0;
  bool FCheckingTop = false;
  // The top row is checked again after a layout: that alone never moves the data set's window.
  bool FRecheckingTop = false;
  // A detail took the focus: its master row is focused where it stands.
  bool FDetailFocusing = false;
  // The character after a Ctrl+Space toggle: swallowed before anything sees it.
  bool FEatKeyPress = false;
  // The selected record a press left alone, and whether the press made its row the anchor.
  int FPendingSelectRecordIndex = -1;
  bool FPendingSelectAnchors = false;
  bool FEnterPassThrough = false;
  mutable std::unique_ptr<TcxGridEditingController> FEditingController;
};

// ---------------------------------------------------------------- in-place editing

// Puts one editor over the focused cell. The editors come from an in-place edit list, one
// per properties object, and are only borrowed: parented to the view's site while editing,
// unparented again when it ends.
class TcxGridEditingController : public TObject {
public:
  explicit TcxGridEditingController(TcxCustomGridTableController* AController);
  ~TcxGridEditingController() override;
  TcxCustomGridTableController* Controller() const { return FController; }
  TcxCustomEdit* Edit() const { return FEdit; }
  TcxInplaceEditList* EditList() const { return FEditList.get(); }
  TcxCustomGridTableItem* EditingItem() const { return FEditingItem; }
  void SetEditingItem(TcxCustomGridTableItem* Value);
  bool IsEditing() const { return FEditingItem != nullptr; }
  TcxCustomEditProperties* EditingProperties() const;
  bool IsClickTimerRunning() const;
  // Unparents the borrowed editor and forgets it, its value dropped (the view is going).
  void ReleaseEdit();

  void ShowEdit(TcxCustomGridTableItem* AItem = nullptr);
  void ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey);
  void ShowEditByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, int X, int Y);
  // Ends editing; accepting validates the editor first and, when that fails, stops with a
  // silent abort and leaves the editor open.
  void HideEdit(bool AAccept);
  void StartEditByTimer(TcxCustomGridTableItem* AItem);
  void StopEditTimer();
  // The last attempt to leave the editor failed its validation.
  bool IsErrorOnExit() const { return FErrorOnExit; }
  // The editor waits to be moved over its cell at the next paint.
  bool IsUpdateNeeded() const { return FUpdateNeeded; }
  void UpdateEditValue();
  void UpdateValue();
  // The editor goes over its cell: at once while it is being shown, else at the next paint.
  void UpdateEditPosition();
  void PlaceEdit();
  void PlaceEditIfNeeded();
  // A layout starts: the editor is not placed until it finds its cell in it.
  virtual void BeforeLayout() { FPlaced = false; }
  // After a layout: an editor whose cell the layout did not place (its row scrolled out of
  // view or gone) or placed cut off is moved out of sight, so that it never stands over
  // another row; it keeps its text and comes back when its cell does.
  virtual void HideEditIfClipped();
  void EditPropertiesRemoved(TcxCustomEditProperties* AProperties);

  virtual bool CanViewTakeFocus();
  virtual bool HidesEditOnExit() { return true; }
  // Whether another record needs another editor: always without AlwaysShowEditor; with it,
  // only when the editor may differ or look different from record to record, or the view
  // wants to hear of every edit that starts. Otherwise the editor stays and reads the new
  // record's value.
  virtual bool MustRebuildEditOnRecordChange();

protected:
  virtual bool PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent);
  virtual void InitEdit();
  virtual void EditAfterKeyDown(Word& Key, TShiftState Shift);
  virtual void EditKeyDown(Word& Key, TShiftState Shift);
  virtual void EditExit();
  // The editor's focus moved: the site tells the grid, which may have lost the focus with it.
  virtual void EditFocusChanged();
  virtual void EditChanged();
  virtual void EditValueChanged();

private:
  TcxCustomGridTableController* FController;
  TcxCustomEdit* FEdit = nullptr;
  bool FHiding = false;
  TcxCustomGridTableItem* FEditingItem = nullptr;
  bool FSettingItem = false;
  std::unique_ptr<TcxInplaceEditList> FEditList;
  bool FPreparing = false;
  std::unique_ptr<TTimer> FClickTimer;
  TcxCustomGridTableItem* FClickTimerItem = nullptr;
  bool FUpdateNeeded = false;
  bool FInitiating = false;
  bool FPlaced = false;
  bool FErrorOnExit = false;
  TNotifyEvent FPrevChange, FPrevEditValueChanged;
};

// ---------------------------------------------------------------- options

class TcxCustomGridTableOptionsData : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  bool Deleting = true, Editing = true, Inserting = true, Appending = false;
  bool CancelOnExit = true, DeletingConfirmation = true;
  // Set through these, the navigators follow; editing switched off ends the in-place editing.
  void SetDeleting(bool Value);
  void SetEditing(bool Value);
  void SetInserting(bool Value);
  // Another view's data options, through the setters (so the navigators follow).
  void Assign(TPersistent* Source) override;
};

// Style slots of record views: Background (0) and the looks of the records' cells.
enum : int {
  vsBackground = 0, vsContent = 1, vsContentEven = 2, vsContentOdd = 3, vsInactive = 4, vsIncSearch = 5,
  vsSelection = 6
};

// The looks of the records of a view: Content, with ContentEven and ContentOdd for the
// alternating records, Selection and Inactive for selected cells (of a focused or an
// unfocused view), IncSearch for the text found by the incremental search.
class TcxCustomGridTableViewStyles : public TcxCustomGridViewStyles {
  TRAVEL_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
public:
  using TcxCustomGridViewStyles::TcxCustomGridViewStyles;
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // The look of a record's cell: a selected one takes Selection while the view draws the
  // record active, else Inactive; the others the content look. Without a cell the record's
  // being drawn selected decides.
  void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, bool ASelected,
                         TcxViewParams& AParams);
  // Content, or ContentEven / ContentOdd for a record with an even / odd index when that
  // style is assigned; the item's content style wins over either.
  virtual void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  // The view's part of that look: OnGetContentStyle (told the item) over Content,
  // ContentEven or ContentOdd, without the item's own content style.
  void GetViewContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  // Every slot, the style sheet and the content handler of another record view's styles.
  void Assign(TPersistent* Source) override;
  // The style of a record's cells (of one item, or of the record when none), over Content,
  // ContentEven and ContentOdd.
  TcxGridGetCellStyleEvent OnGetContentStyle;

protected:
  // The values AStyle assigns replace those of AParams.
  void Overlay(TcxStyle* AStyle, TcxViewParams& AParams) const;
};

// Whether the user may group the records by an item, move items and sort by an item (each
// item's own options must allow it too). The table view names them after its columns.
class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  // Copies the settings of another view's customize options.
  void Assign(TPersistent* Source) override;
  bool ItemGrouping = true, ItemMoving = true, ItemSorting = true;
};

// Whether a drag over a view focuses the record under it: never, while it moves over
// the view, or where it is dropped.
enum TcxGridDragFocusing { dfNone, dfDragOver, dfDragDrop };

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  bool FocusCellOnCycle = false, FocusCellOnTab = false, FocusFirstCellOnNewRecord = false;
  bool GoToNextCellOnEnter = false, ImmediateEditor = true, IncSearch = false, PullFocusing = false;
  bool AlwaysShowEditor = false;
  bool DragScrolling = true, DragOpening = true, CellHints = false;
  bool DragHighlighting = true;
  TcxGridDragFocusing DragFocusing = dfNone;
  // The navigator's buttons show their hints.
  bool NavigatorHints = false;
  // A double click on a master row expands and collapses it.
  bool ExpandMasterRowOnDblClick = true;
  // How many records best fit measures from the top record; 0: all of them (a negative
  // count is kept as 0).
  int BestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(int Value) { FBestFitMaxRecordCount = std::max(Value, 0); }
  // The item searched when no item is focused with CellSelect; none: the first visible one.
  TcxCustomGridTableItem* IncSearchItem = nullptr;
  // The search item is written as its place in the view.
  void DefineProperties(TFiler* Filer) override;
  // Switched off through this, a search going on ends.
  void SetIncSearch(bool Value);
  // Another view's behaviour options; its search item becomes this view's item at the same
  // place (none when this view has no item there).
  void Assign(TPersistent* Source) override;

private:
  int FBestFitMaxRecordCount = 0;
};

// A table view's behaviour options: the record view's, with best fit, the master row's
// double click, cycling through the cells and pull focusing published.
class TcxGridTableOptionsBehavior : public TcxCustomGridTableOptionsBehavior {
  TRAVEL_CLASS(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)
public:
  using TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
  using TcxCustomGridTableOptionsBehavior::operator=;
};

// The selection options of a record view.
class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
  TRAVEL_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
public:
  using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
  // Switched on, the first item that can take the focus takes it; switched off, no item
  // keeps it.
  void SetCellSelect(bool Value) override;
};

// Whether cells show their editors' buttons (the items' isebDefault follows it).
enum TcxGridShowEditButtons { gsebNever, gsebForFocusedRecord, gsebAlways };

class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
  TRAVEL_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
public:
  using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
  TcxGridShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridShowEditButtons Value);
  // The most text lines a multi-line cell shows; 0: as many as fit.
  int CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(int Value);
  // The data navigator at the left end of the horizontal scroll bar, and the free space
  // between it and the bar (negative becomes 0).
  bool Navigator() const { return FNavigator; }
  void SetNavigator(bool Value);
  int NavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(int Value);
  void Assign(TPersistent* Source) override;

private:
  bool FNavigator = false;
  int FNavigatorOffset = 50;
  TcxGridShowEditButtons FShowEditButtons = gsebNever;
  int FCellTextMaxLineCount = 0;
};

// Filtering settings of a view: when the filter box shows, whether it offers the filter
// builder, and the size of a column's filter drop-down.
enum TcxGridTableFilterVisible { fvNever, fvNonEmpty, fvAlways };

class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  TcxGridTableFilterVisible Visible() const { return FVisible; }
  void SetVisible(TcxGridTableFilterVisible Value);
  bool CustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(bool Value);
  // The most rows a column's filter drop-down shows (0: all of them) and its width (0: as
  // wide as it needs); a negative value is kept as 0. Neither relays the view out.
  int MaxDropDownCount() const { return FMaxDropDownCount; }
  void SetMaxDropDownCount(int Value) { FMaxDropDownCount = std::max(Value, 0); }
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value) { FDropDownWidth = std::max(Value, 0); }
  // Opens the filter builder for the view (AItem none) or the custom filter of one item,
  // through the dialog procedure installed below; false when none is installed.
  bool RunCustomizeDialog(TcxCustomGridTableItem* AItem = nullptr);
  // Another view's filtering settings, through the setters.
  void Assign(TPersistent* Source) override;

private:
  TcxGridTableFilterVisible FVisible = fvNonEmpty;
  bool FCustomizeDialog = true;
  int FMaxDropDownCount = 15, FDropDownWidth = 0;
};

// The filtering settings of a table view.
class TcxGridTableFiltering : public TcxCustomGridTableFiltering {
  TRAVEL_CLASS(TcxGridTableFiltering, TcxCustomGridTableFiltering)
public:
  using TcxCustomGridTableFiltering::TcxCustomGridTableFiltering;
  using TcxCustomGridTableFiltering::operator=;
};

// The filter dialogs live with the filter builder; they make themselves known here.
using TcxGridFilterCustomizeDialogProc =
    std::function<bool(TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem)>;
void SetGridFilterCustomizeDialogProc(TcxGridFilterCustomizeDialogProc AProc);
TcxGridFilterCustomizeDialogProc GetGridFilterCustomizeDialogProc();

// ---------------------------------------------------------------- the view

// The view is the filter builder's link to its items: its items in order, its data
// controller's filter, and the item IDs as item links.
// A record's height as last measured (its cells sized to their values), kept until the
// view's sizes change or the record's values do.
class TcxCustomGridTableViewInfoCacheItem : public TcxCustomGridViewInfoCacheItem {
public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  int Height() const { return FHeight; }
  bool IsHeightAssigned() const { return FHeightAssigned; }
  void SetHeight(int Value) {
    FHeight = Value;
    FHeightAssigned = true;
  }
  void ForgetValues(bool APreserveMasterCache) override {
    (void)APreserveMasterCache;
    FHeightAssigned = false;
  }
  // The view data's record of the item's row.
  TcxCustomGridRecord* GridRecord() const;

private:
  int FHeight = 0;
  bool FHeightAssigned = false;
};

class TcxCustomGridTableViewInfoCache : public TcxCustomGridViewInfoCache {
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;

protected:
  std::unique_ptr<TcxCustomGridViewInfoCacheItem> CreateItem(int AIndex) override {
    return std::make_unique<TcxCustomGridTableViewInfoCacheItem>(this, AIndex);
  }
};

// The record view's events.
using TcxGridCanSelectRecordEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;
// A click released over a data cell; AHandled stops the cell's own handling (editing).
using TcxGridCellClickEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                                 TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridEditingEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
using TcxGridCustomTableItemEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem)>;
using TcxGridFocusedItemChangedEvent = std::function<void(
    TcxCustomGridTableView* Sender, TcxCustomGridTableItem* APrevFocusedItem, TcxCustomGridTableItem* AFocusedItem)>;
using TcxGridFocusedRecordChangedEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                       TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridInitEditEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit)>;
using TcxGridCustomTableViewEvent = std::function<void(TcxCustomGridTableView* Sender)>;

// The view as the filter builder's link. The builder is offered the view's filterable items
// only, so the link's item count is theirs, not the view's own item count that the view
// answers under the same name: the link's count is answered here, once, and the view's
// declaration of its own count hides it from callers of the view.
class TcxGridTableViewFilterLink : public IcxFilterControl {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  int ItemCount() final { return FilterableItemCount(); }
#pragma GCC diagnostic pop
  virtual int FilterableItemCount() const = 0;
};

class TcxCustomGridTableView : public TcxCustomGridView, public TcxGridTableViewFilterLink, public IcxNavigator {
  TRAVEL_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
  explicit TcxCustomGridTableView(TComponent* AOwner = nullptr);
  ~TcxCustomGridTableView() override;

  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomGridTableOptionsData* OptionsData() const { return FOptionsData.get(); }
  TcxCustomGridTableOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }
  TcxCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize.get(); }
  TcxCustomGridTableViewStyles* Styles() const;
  TcxCustomGridTableFiltering* Filtering() const { return FFiltering.get(); }
  TcxCustomGridTableOptionsView* OptionsView() const {
    return static_cast<TcxCustomGridTableOptionsView*>(TcxCustomGridView::OptionsView());
  }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  // All items; the filter builder's count (of the filterable items) is the link's.
  int ItemCount() const { return int(FItems.size()); }
#pragma GCC diagnostic pop
  // The filter builder's link: every index is a position among the filterable items, and
  // an index outside them answers nothing.
  String ItemCaption(int AIndex) override;
  TcxFilterCriteria* FilterCriteria() override;
  // The item's ID: criteria items name their item by it.
  TObject* ItemLinkOf(int AIndex) override;
  // Empty: a condition of the builder names its item by its ID alone.
  String ItemFieldName(int AIndex) override;
  TcxCustomEditProperties* ItemProperties(int AIndex) override;
  TcxValueTypeClass ItemValueType(int AIndex) override;
  // Both raise EListError "List index out of bounds (%d)" for an index outside the list.
  TcxCustomGridTableItem* Items(int Index) const {
    if (Index < 0 || Index >= int(FItems.size())) TList::Error(Index);
    return FItems[size_t(Index)].get();
  }
  int IndexOfItem(const TcxCustomGridTableItem* AItem) const;
  int VisibleItemCount() const { return int(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(int Index) const {
    if (Index < 0 || Index >= int(FVisibleItems.size())) TList::Error(Index);
    return FVisibleItems[size_t(Index)];
  }
  int IndexOfVisibleItem(const TcxCustomGridTableItem* AItem) const;
  TcxCustomGridTableItem* FindItemByID(int AID) const;
  // The item of that name (compared without regard to case, as component names are); none
  // for an empty name or a name no item has.
  TcxCustomGridTableItem* FindItemByName(const String& AName) const;
  // The items the filter dialogs offer (IsFilterableInDialog), in item order. Found afresh
  // on every call, so the list follows every change of what makes an item filterable.
  int FilterableItemCount() const override;
  TcxCustomGridTableItem* FilterableItems(int Index) const;
  // Creates an item of the view's item class, owned by the view's owner, and appends it.
  TcxCustomGridTableItem* CreateItem();
  // Appends an item made outside the view (a reader makes it, then sets its parent); an item
  // of another view or of a class the view does not take is left alone.
  void AddItem(TcxCustomGridTableItem* AItem);
  // Takes the item out of the view without freeing it: it is then hidden, has no place and
  // no binding, and belongs to its owner (the form), or, with no owner, to the caller. It
  // may be added to a view again.
  virtual void RemoveItem(TcxCustomGridTableItem* AItem);
  // The items of the root go into a component stream as the view's children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Moves an item in the list; the data controller renumbers its fields to follow.
  virtual void ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex);
  // Frees every item, last first, and hands out IDs from 0 again.
  void ClearItems();
  // Every item's RestoreDefaults, laid out once.
  void ResetItemDefaults() override;
  // Not while an in-place editor is open: Shift+Tab in the editor must not land on the
  // window under it.
  bool GetTabStop() override;
  // A renamed view renames its items named after it (see cxRenamedSubcomponentName), as the
  // grid does its views and levels; a view's first name leaves them as they are.
  void SetName(const String& NewName) override;
  // Outside a component stream of the items' owner the items are stored with the view, each
  // as the list of its published properties, and read back as new items of the view's item
  // class in their order.
  void DefineProperties(TFiler* Filer) override;
  // Settings that name an item (summaries, the preview) store its index. Read from a stream
  // before the items are, the reference waits until they are; ASet is skipped when AOwner
  // has gone meanwhile, and gets none for an index the view does not have.
  void ReferItem(int AIndex, TObject* AOwner, std::function<void(TcxCustomGridTableItem*)> ASet);
  // Runs AProc once the items are read (at once when the view is not being read); skipped
  // when AOwner has gone meanwhile.
  void AfterItemsRead(TObject* AOwner, std::function<void()> AProc);
  // The summary classes its data controller makes; none: the data controller's own.
  virtual TClass GetSummaryItemClass() { return nullptr; }
  virtual TClass GetSummaryGroupItemLinkClass() { return nullptr; }
  // The class of the binding each item gets, named by the data controller; none without
  // the data controller's hooks.
  TClass GetItemDataBindingClass() const;
  void SetDataController(TcxCustomDataController* Value) { DataController()->Assign(Value); }
  void RefreshVisibleItemsList();
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem);
  virtual void ItemCaptionChanged(TcxCustomGridTableItem* AItem);

  // With the filtering group stored: "FilterActive", "FilterDateTimeFormat",
  // "FilterMaxValueListCount", "FilterOptions", "FilterPercentWildcard",
  // "FilterUnderscoreWildcard" and "Filter" (the criteria stream as "Hex:" and hex digits).
  // With the summary group stored: "SummaryOptions" (as "[soNullIgnore,soSelectedRecords]").
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // The stored children: every item under its stored name; then, with the summary group
  // stored, "FooterSummaryItem<n>", "DefaultGroupSummaryItem<n>" and for every summary group
  // "SummaryGroup<n>" with its items "SummaryGroup<n>_Item<m>" and its links
  // "SummaryGroup<n>_Link<m>".
  void GetStoredChildren(std::vector<TcxStoredChild>& AChildren) override;
  // A new item for the view's item class (taking the stored ID when it is free, or the
  // stored name where the view stores its items by name), or a new summary object for a
  // summary name; none for any other name, for an item or link of a summary group the view
  // lacks and for a group name without a number.
  TObject* CreateStoredChild(const String& AObjectName, const String& AClassName) override;
  // An item leaves the view before it is freed.
  void DeleteStoredChild(const String& AObjectName, TObject* AObject) override;
  // The class of the items the view makes.
  virtual TClass GetItemClass() const = 0;
  // The item whose stored name is AName; none when no item has it.
  TcxCustomGridTableItem* FindItemByStoredName(const String& AName) const;
  // Whether a layout store knows the items by their IDs (a layout that stays good when
  // items are renamed; the store turns it on) or, by default, by their names.
  bool StoreItemsByID() const { return FStoreItemsByID; }
  void SetStoreItemsByID(bool Value) { FStoreItemsByID = Value; }

  void DataControllerChanged(TcxUpdateControlInfo* AInfo) override;
  virtual void DataChanged();
  // The data controller's rows were rearranged (sorted, a detail opened): the records take
  // their rows' information again and the view is laid out anew; they are built again only
  // when the rows no longer fit them.
  virtual void LayoutChangedByData();
  // The records were made anew: a layout of the old ones that is not made again at once
  // (the view is not shown, or the grid is locked) goes now.
  void DropLayoutOfOldRecords();
  virtual void RecordChanged(int ARecordIndex);
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex, bool ANewItemRecordFocusingChanged);
  virtual void SelectionChanged(TcxSelectionChangedInfo* AInfo);

  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxGridFocusedItemChangedEvent OnFocusedItemChanged;
  TNotifyEvent OnTopRecordIndexChanged;
  TcxGridCustomTableViewEvent OnSelectionChanged;
  // The filter builder dialog of the view is about to show (Sender: the dialog).
  TNotifyEvent OnFilterControlDialogShow;
  // Whether a record may become selected (AAllow starts true).
  TcxGridCanSelectRecordEvent OnCanSelectRecord;
  // Fires OnCanSelectRecord for the record of that row.
  virtual bool CanSelectRecord(int ARowIndex);
  // A click on a data cell (AHandled stops the cell's own handling) and the custom drawing
  // of a data cell (set ADone to skip the default drawing).
  TcxGridCellClickEvent OnCellClick;
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  // Editing: OnEditing may refuse to start it; OnInitEdit sees the editor before it shows;
  // OnEditChanged and OnEditValueChanged follow the in-place editor's text and value.
  TcxGridEditingEvent OnEditing;
  TcxGridInitEditEvent OnInitEdit;
  TcxGridCustomTableItemEvent OnEditChanged;
  TcxGridCustomTableItemEvent OnEditValueChanged;
  // Called by the view's data controller when the data set wants pending editor data.
  void UpdateData();

  // The data navigator's buttons and the navigators bound to this view.
  TcxNavigatorControlButtons* NavigatorButtons() const { return FNavigatorButtons.get(); }
  TcxNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier.get(); }
  // The buttons' enabled states follow the data.
  void RefreshNavigators();
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override;
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override;
  // 0 first, 1 prior page, 2 prior, 3 next, 4 next page, 5 last, 6 insert, 7 delete,
  // 8 edit, 9 post, 10 cancel, 11 refresh, 12 save bookmark, 13 go to bookmark, 14 filter.
  void DoAction(int AButtonIndex) override;
  TcxNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier.get(); }
  bool IsActive() override { return true; }
  // Whether master rows without details have an expand button too.
  virtual bool ExpandButtonsForEmptyDetails() { return true; }
  // Whether a change of the top row by ADistance rows can be shown by moving the rows
  // already laid out and their drawn pixels instead of a new layout.
  virtual bool CanScrollRecordsBy(int ADistance);
  // The view info moves its rows by ADistance records, then the painter the pixels.
  virtual void ScrollRecords(int ADistance) { ScrollContent(ADistance, 0, 0); }
  // The view info scrolls what it laid out (by records, else by pixels), then the painter
  // shows it.
  void ScrollContent(int ARecordDelta, int DX, int DY);
  // Set while a data cell of this view handles a press (and while its release opens the
  // editor): the row pressed is made visible in this view, but the master views leave
  // their rows where they are, so nothing moves away from under the mouse.
  bool PressInProgress() const { return FPressInProgress; }
  void SetPressInProgress(bool Value) { FPressInProgress = Value; }

  // How records and their cells are drawn. The records, the record view infos, the cells
  // and the styles all ask these, so a derived view changes the look of its records here.
  // Active: selected cells take the Selection look rather than Inactive while the view's
  // control has the focus, and on the record a drag highlights as well.
  virtual bool DrawRecordActive(TcxCustomGridRecord* ARecord);
  // The controller's focused record, only in the view the grid's focus is in: a master whose
  // detail has the focus shows no focused record.
  virtual bool DrawRecordFocused(TcxCustomGridRecord* ARecord);
  // A selected record, in the focused view or with multi-select (a view left for another
  // keeps a single selection to itself); and always the record a drag highlights.
  virtual bool DrawRecordSelected(TcxCustomGridRecord* ARecord);
  // Whether a cell of ARecord (of AItem; none for a cell standing for the whole record) is
  // drawn selected. With AUseRecordViewInfo the record's selected and focused states are
  // those its record view info keeps for this layout, else the record's own. ACellViewInfo
  // may be none; when given it must CanDrawSelected, and GetAlwaysSelected selects it with
  // its record. Otherwise with InvertSelect every cell of a selected record is selected but
  // the focused item's cell of the focused record, which shows the focus instead; without it
  // only that focused cell is, unless several records can be selected, and never while its
  // in-place editor is open. HideSelection hides it all while the control has no focus.
  virtual bool DrawCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                bool AUseRecordViewInfo, TcxGridTableCellViewInfo* ACellViewInfo);

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override;
  std::unique_ptr<TcxCustomGridViewData> CreateViewData() override;
  std::unique_ptr<TcxCustomGridViewInfoCache> CreateViewInfoCache() override {
    return std::make_unique<TcxCustomGridTableViewInfoCache>(this);
  }
  std::unique_ptr<TcxCustomGridOptionsView> CreateOptionsView() override;
  std::unique_ptr<TcxCustomGridBackgroundBitmaps> CreateBackgroundBitmaps() override;
  void Loaded() override;
  // Sized and its records read again, in one update.
  void AfterLoading() override;
  // The first focusable item takes the focus.
  void AfterSettingsLoaded() override;
  virtual TcxCustomGridTableItem* NewItem() = 0;
  // Puts the freshly listed visible items into the order the view shows them in, leaving
  // out any that the view's own arrangement does not show.
  virtual void ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) { (void)AItems; }
  // Also what the items' looks use.
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;
  void CreateOptions() override;
  virtual std::unique_ptr<TcxCustomGridTableOptionsData> CreateOptionsData();
  virtual std::unique_ptr<TcxCustomGridTableOptionsBehavior> CreateOptionsBehavior();
  virtual std::unique_ptr<TcxCustomGridTableOptionsCustomize> CreateOptionsCustomize();
  std::unique_ptr<TcxCustomGridViewStyles> CreateStyles() override;
  virtual std::unique_ptr<TcxCustomGridTableFiltering> CreateFiltering();
  std::unique_ptr<TcxCustomGridOptionsSelection> CreateOptionsSelection() override;
  void CreateHandlers() override;
  void DestroyHandlers() override;
  // The items (made anew of the source's classes) and the data, behaviour and filtering
  // options.
  void AssignView(TcxCustomGridView* ASource) override;

private:
  std::vector<std::unique_ptr<TcxCustomGridTableItem>> FItems;
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  std::unique_ptr<TcxCustomGridTableOptionsData> FOptionsData;
  std::unique_ptr<TcxCustomGridTableOptionsBehavior> FOptionsBehavior;
  std::unique_ptr<TcxCustomGridTableOptionsCustomize> FOptionsCustomize;
  std::unique_ptr<TcxCustomGridTableFiltering> FFiltering;
  std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
  std::unique_ptr<TcxNavigatorControlButtons> FNavigatorButtons;
  int FNextID = 0;
  bool FStoreItemsByID = false;
  bool FPressInProgress = false;
  struct TItemReference {
    TObjectRef Owner;
    std::function<void()> Proc;
  };
  std::vector<TItemReference> FItemReferences;
  bool FItemsRead = false;
  // The focus notice being handled names the same record at the same row as before: the
  // data controller reports its focus again (a record edited and posted in place), the
  // focus has not moved. Read and cleared first thing by FocusedRecordChanged.
  bool FFocusReportedAgain = false;
  // Drops an item from the lists without freeing it (an item whose leaving failed midway).
  void ForgetItem(TcxCustomGridTableItem* AItem);
  friend class TcxCustomGridTableItem;
  void ResolveItemReferences();
};

// Sets a view's press-in-progress mark for its lifetime and then puts back the value it
// had, also when an exception passes; nothing is put back on a view freed meanwhile.
class TcxGridPressInProgress {
public:
  explicit TcxGridPressInProgress(TcxCustomGridTableView* AView);
  ~TcxGridPressInProgress();
  TcxGridPressInProgress(const TcxGridPressInProgress&) = delete;
  TcxGridPressInProgress& operator=(const TcxGridPressInProgress&) = delete;

private:
  TcxCustomGridView* FView;
  bool FPrevious;
};

// The data controller's published settings: its filter, its options and its summaries.
// AAfterFilter publishes what a kind of controller lists between the filter and the options.
template <class D>
void cxPublishGridDataController(TPublisher<D>& P, const std::function<void()>& AAfterFilter = {}) {
  // A database controller's filter is published as the database kind. Setting the filter or
  // the summary copies the given one into the controller's own (they stay owned by it).
  if constexpr (requires(D& Self) { Self.GetFilter(); })
    P.Property("Filter", &D::GetFilter, [](D& Self, decltype(Self.GetFilter()) Value) { Self.SetFilter(Value); });
  else
    P.Property("Filter", &D::Filter, [](D& Self, TcxDataFilterCriteria* Value) { Self.SetFilter(Value); });
  if (AAfterFilter) AAfterFilter();
  P.Property("Options", &D::Options, &D::SetOptions)
      .Default(TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding});
  // Empty summary lists are left out.
  P.Property("Summary", &D::Summary, [](D& Self, TcxDataSummary* Value) { Self.SetSummary(Value); }).Stored([](D& Self) {
    TcxDataSummary* S = Self.Summary();
    return S->FooterSummaryItems()->Count() > 0 || S->DefaultGroupSummaryItems()->Count() > 0 ||
           S->SummaryGroups()->Count() > 0 || !S->Options().Empty();
  });
}

// The own form of AOwner's published item reference AName. The published property is
// written as the item's name, which the reader finds again among the root's components;
// an item it cannot name so (no name, or not the root's) is written here as its index in
// the view instead, so that it is not lost. An index is read back through the view's
// ReferItem, also one written before references were written by name.
void cxDefineItemReference(TFiler* Filer, const String& AName, TObject* AOwner, TcxCustomGridTableView* AView,
                           TcxCustomGridTableItem* AItem, std::function<void(TcxCustomGridTableItem*)> ASet);

// The filter of a grid data controller. Its criteria name the view's items by their IDs;
// read from a stream before the items are, they wait until the items are there.
template <class Base>
class TcxGridFilterCriteriaT : public Base {
public:
  using Base::Base;

protected:
  void DefineProperties(TFiler* Filer) override {
    auto* View = dynamic_cast<TcxCustomGridTableView*>(this->DataController()->Owner());
    if (!View || !dynamic_cast<TReader*>(Filer)) {
      Base::DefineProperties(Filer);
      return;
    }
    Filer->DefineBinaryProperty(
        "Criteria",
        [this, View](TStream* AStream) {
          auto Bytes = std::make_shared<TMemoryStream>();
          Bytes->CopyFrom(AStream, AStream->Size() - AStream->Position());
          View->AfterItemsRead(this, [this, Bytes] {
            Bytes->SetPosition(0);
            this->ReadData(Bytes.get());
          });
        },
        nullptr, false);
  }
};

// The slots of a record view's background: Background (0) and Content (1).
enum : int { bbBackground = 0, bbContent = 1 };

class TcxCustomGridTableBackgroundBitmaps : public TcxCustomGridBackgroundBitmaps {
  TRAVEL_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
public:
  using TcxCustomGridBackgroundBitmaps::TcxCustomGridBackgroundBitmaps;
  int GetBitmapStyleIndex(int Index) override;
  int SlotCount() const override { return 2; }
};

TRAVEL_DECLARE_TYPEINFO(TcxAlignmentVert);

class TReader;
class TWriter;

// A list of property lists in a component stream, one per object, read inside one update of
// the view: after AClear, each object made by ANew. Read into a view that exists already (its
// Updating state), the entries update the view's ACount objects (AObject) in order instead
// and ANew makes only those beyond them: what the stream does not mention stays as it is.
// Written in order.
void cxReadStoredList(TReader* Reader, TcxCustomGridView* AView, int ACount,
                      const std::function<TPersistent*(int)>& AObject, const std::function<void()>& AClear,
                      const std::function<TPersistent*()>& ANew);
void cxWriteStoredList(TWriter* Writer, int ACount, const std::function<TPersistent*(int)>& AObject);
TRAVEL_DECLARE_TYPEINFO(TcxGridItemShowEditButtons);
TRAVEL_DECLARE_TYPEINFO(TcxGridDragFocusing);
TRAVEL_DECLARE_TYPEINFO(TcxGridShowEditButtons);
TRAVEL_DECLARE_TYPEINFO(TcxGridTableFilterVisible);
// ---------------------------------------------------------------- navigator site

class TcxCustomGridTableViewInfo;

class TcxGridNavigatorHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 104; }
};

// The strip left of the horizontal scroll bar that holds the navigator's buttons; its
// width is the navigator's and the free offset after it.
class TcxNavigatorSiteViewInfo : public TcxCustomGridViewCellViewInfo {
public:
  explicit TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  TcxCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  bool IsVisible();
  int CalculateWidth() override;
  bool GetHotTrack() override { return true; }
  void GetViewParams(TcxViewParams& AParams) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  TcxCustomGridTableViewInfo* FGridViewInfo;
};

// The view info of record views: owns the navigator site and the navigator's buttons,
// which it serves as their owner.
class TcxCustomGridTableViewInfo : public TcxCustomGridViewInfo, public IcxNavigatorOwner {
public:
  explicit TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableViewInfo() override;
  TcxCustomGridTableView* GridView() const;
  TcxNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo.get(); }
  TcxNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo.get(); }
  int NavigatorWidth() const { return FNavigatorWidth; }
  // The site's bounds: left of the horizontal bar, as high as it.
  TRect GetNavigatorSiteBounds();
  // The buttons' bounds: the site less the offset at its right.
  TRect GetNavigatorBounds();
  int GetNavigatorOffset();
  void AdjustHScrollBarBounds(TRect& R) override;
  using TcxCustomGridViewInfo::GetHitTest;
  TcxCustomGridHitTest* GetHitTest(int X, int Y) override;
  void NavigatorButtonsChanged();
  void RefreshNavigatorButtons();
  void PaintNavigator();

  TRect QueryBounds() override { return GetNavigatorBounds(); }
  TcxCustomNavigatorButtons* QueryButtons() override;
  TCanvas* QueryCanvas() override;
  TWinControl* QueryControl() override;
  bool QueryFocused() override { return false; }
  TcxLookAndFeel* QueryLookAndFeel() override;
  TComponent* QueryOwnerComponent() override;
  bool QueryShowHints() override;
  bool QueryCanFocus() override { return false; }
  void RefreshButtonStates() override { RefreshNavigatorButtons(); }
  void ButtonsLayoutChanged() override { NavigatorButtonsChanged(); }

  // Off while a new top row is being shown: the layouts that shows it do not check the
  // scroll positions again.
  bool CanCheckCoordinates = true;
  // Scrolling what is laid out instead of laying the view out again: by whole records (a
  // positive delta moves on to later records; the rows that stay are kept and moved) or,
  // with no record delta, by pixels. Where CanOffset refuses, the view is laid out anew.
  virtual bool CanOffset(int ARecordDelta, int DX, int DY);
  virtual bool CanOffsetByRecords(int ARecordDelta) { return (void)ARecordDelta, false; }
  // The last layout is the one of the site's window (not one measured for a details site).
  bool IsLayoutOfSite() const;
  void DoOffset(int ARecordDelta, int DX, int DY);
  // Where the drawn content moves with a horizontal and with a vertical scroll.
  virtual TRect GetScrollableAreaBoundsHorz() { return ClientBounds(); }
  virtual TRect GetScrollableAreaBoundsVert() { return ClientBounds(); }
  // The record is laid out in the last layout (with AFully, not cut off by the bottom).
  virtual bool IsRecordOnScreen(const TcxCustomGridRecord* ARecord, bool AFully = false) const {
    (void)ARecord, (void)AFully;
    return false;
  }
  // The view info laying ARecord out in the last layout; none for a record not laid out.
  virtual TcxCustomGridRecordViewInfo* FindRecordViewInfo(TcxCustomGridRecord* ARecord) const {
    (void)ARecord;
    return nullptr;
  }
  // How a record's layout was worked out again after its values changed.
  enum TRecordRecalculation { rrNotShown, rrRecalculated, rrHeightChanged };
  // ARecord's values changed: its laid-out view info is worked out again where it stands and
  // AChanged takes what is to be repainted (AItem's cell when given and shown, else the
  // record). A record not laid out answers rrNotShown; one that now wants another height
  // answers rrHeightChanged and stays as it was: the records below it have to move too.
  virtual TRecordRecalculation RecalculateRecord(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                 TRect& AChanged) {
    (void)ARecord, (void)AItem, (void)AChanged;
    return rrNotShown;
  }
  // A details site's height snapped to whole rows (at most the view's records + AExtra of
  // them), and the height that shows ACount rows. Views without rows of one height keep the
  // height and have no height for a row count.
  virtual int GetFittingDetailHeight(int AHeight, int AExtra) { return (void)AExtra, AHeight; }
  virtual int GetHeightForRecordCount(int ACount) { return (void)ACount, 0; }

protected:
  // Places the site and lays the buttons out; the derived calculation ends with it.
  void CalculateNavigator();
  virtual void BeforeOffset() {}
  virtual void OffsetByRecords(int ARecordDelta) { (void)ARecordDelta; }
  virtual void OffsetByPixels(int DX, int DY) { (void)DX, (void)DY; }

private:
  std::unique_ptr<TcxNavigatorSiteViewInfo> FNavigatorSiteViewInfo;
  std::unique_ptr<TcxNavigatorViewInfo> FNavigatorViewInfo;
  int FNavigatorWidth = 0, FNavigatorHeight = 0;
  // The bounds the buttons were last laid out in: a relayout elsewhere keeps their
  // hot and pressed states.
  TRect FNavigatorLayoutBounds;
  bool FNavigatorLayoutDirty = true;
};

class TcxCustomGridTablePainter : public TcxCustomGridPainter {
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  TcxCustomGridTableViewInfo* ViewInfo() const;
  // Shows a scroll the view info has made: by moving the drawn pixels where CanScroll
  // allows it, else by painting the view again. Nothing before the site has a window.
  void DoScroll(int ARecordDelta, int DX, int DY);

protected:
  virtual void DrawNavigator();
  // Pictures behind the view or its content do not move with the rows: no.
  virtual bool CanScroll(int ARecordDelta, int DX, int DY);
  // Both paint the whole view again here.
  virtual void ScrollRecords(int ARecordDelta);
  virtual void ScrollHorizontally(int DX, int DY);
};
