// TDataSet: a client-side cached result. Opening runs the statement (in the ADO classes)
// and fetches every row; navigation, bookmarks, Locate, Lookup, Filter, Sort and
// Edit/Insert/Append/Post/Cancel/Delete then work on the cached rows, which are never
// written back by themselves. TDataSource and TDataLink carry the data events to the
// data-aware controls and grids.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/DbValue.h"
#include "platform/db/Fields.h"
#include "platform/db/RowStore.h"

class TDataSource;
class TDataLink;
class TFilterExpression;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
  TRAVEL_CLASS(TDataSet, TComponent)
public:
  explicit TDataSet(TComponent* AOwner = nullptr);
  ~TDataSet() override;

  // Opening and closing.
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  // Fields.
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  // A closed data set whose field definitions are not up to date takes them from its
  // result's columns (the statement runs; its rows are dropped and the data set stays
  // closed). An open data set's definitions are current already.
  void UpdateFieldDefs();
  TFields& Fields() { return FFields; }
  int FieldCount() const { return FFields.Count(); }
  // The aggregate fields (TAggregateField), apart from Fields: a grid or a loop over the
  // fields does not take them for columns of the rows.
  TFields& AggFields() { return FAggFields; }
  // Both look in Fields first, then in AggFields.
  TField* FieldByName(const String& name) const;  // "Field 'X' not found"
  TField* FindField(const String& name) const;
  // Persistent fields: those added before opening stay across open and close; without
  // any, the data set makes default fields from the result's columns at each open.
  bool DefaultFields() const { return FDefaultFields; }
  // Creates a field of the class, attached to this data set (which owns it).
  TField* CreateField(TClass fieldClass, const String& fieldName, int size = -1);

  // Navigation on the visible (filtered, sorted) rows.
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const;
  int RecordCount() const;  // raises on a closed data set
  // 1-based position of the current row; -1 when there is none (or while inserting).
  int RecNo() const;
  void SetRecNo(int value);
  // Whether RecNo and RecordCount number the records; a data set that cannot number them
  // answers false, and its users number them by bookmarks.
  virtual bool IsSequenced() const { return true; }

  // Editing of the cached rows.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Pushes the controls' pending edits into the row (deUpdateRecord).
  void UpdateRecord();
  void CheckBrowseMode();
  void AppendRecord(const std::vector<TDbValue>& values);
  void InsertRecord(const std::vector<TDbValue>& values);
  bool Modified() const { return FModified; }
  virtual bool CanModify() const { return !FReadOnly; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  void ClearFields();

  // Bookmarks: opaque texts naming a cached row. A row keeps its bookmark through a
  // Refresh (or Requery) that reads it again, when the rows have a key (the primary key of
  // their table, selected whole) and the row still has its key; the rows that are gone
  // leave their bookmarks invalid, and new rows get new ones. Closing the data set ends
  // every bookmark.
  TBookmarkStr Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmarkStr& b) { GotoBookmark(b); }
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& b);  // "Record not found" for an invalid one
  void FreeBookmark(TBookmark& b) { b.clear(); }
  bool BookmarkValid(const TBookmark& b) const;
  int CompareBookmarks(const TBookmark& b1, const TBookmark& b2) const;
  bool BookmarkAvailable() const;

  // Searching. Key fields are separated by ";"; the key values are one value, or a
  // variant array with one value per key field.
  bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options);
  bool Locate(const String& keyFields, const std::vector<TDbValue>& keyValues, TLocateOptions options);
  // The result field's value (a variant array for several ";"-separated result fields) of
  // the first row whose key fields equal the values, without moving; Null when no row
  // matches.
  Variant Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields);
  std::vector<TDbValue> Lookup(const String& keyFields, const std::vector<TDbValue>& keyValues,
                               const String& resultFields);

  // Filtering and sorting of the cached rows.
  const String& Filter() const { return FFilterText; }
  void SetFilter(const String& value);  // raises EDatabaseError for a malformed text
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions value);
  TFilterRecordEvent OnFilterRecord;
  // "Field [ASC|DESC], ..." as the ADO data set's client-side sort; empty: fetch order.
  const String& Sort() const { return FSort; }
  void SetSort(const String& value);  // "Field 'X' not found" for an unknown field

  // Controls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }
  // Sends an event to the data sources (and, through them, to the data links).
  void DataEvent(TDataEvent event, std::intptr_t info = 0);
  void Refresh();
  void Resync();

  // Events.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord, BeforeRefresh, AfterRefresh;

  // Row access for the fields and the data links.
  TDbValue FieldValue(const TField* field) const;
  // The field's cell of the current row read in place, without copying its text: true
  // while browsing a cached row (out is Null past the rows), false otherwise (an edited,
  // inserted or filtered row), when FieldValue answers.
  bool FieldCellView(const TField* field, TDbCellView& out) const {
    const TDbCellView* cell = FieldCell(field);
    if (cell) out = *cell;
    return cell != nullptr;
  }
  // The same cell in place, not copied (nullptr where FieldValue answers): valid until the
  // data set moves or changes, or another row of it is read.
  const TDbCellView* FieldCell(const TField* field) const;
  // Every cell of the current row in one pass, by field number less one, when
  // FieldCellView would answer (false otherwise); a field reads its cell out of it with
  // TField::CellViewIn. The cells are valid until the data set changes or moves.
  bool RowCellViews(std::vector<TDbCellView>& out) const;
  TDbValue OldFieldValue(const TField* field) const;
  void SetFieldValue(TField* field, const TDbValue& value);
  // An aggregate field's value over the visible rows as they stand (Null while closed or
  // while the field is inactive).
  virtual TDbValue GetAggregateValue(const TAggregateField* field) const;

protected:
  // Subclasses supply the rows: the columns and rows of the result, and the columns that
  // name its rows when the engine knows them.
  struct TFetched {
    std::vector<TFieldDef> Columns;
    TRowStore Rows;
    TRowKey Key;
  };
  virtual void InternalFetch(TFetched& out) = 0;
  // Loads rows into a data set that has no statement (field definitions only).
  void LoadRows(std::vector<std::vector<TDbValue>> rows);
  void CheckActive() const;
  void CheckInactive() const;
  void SetState(TDataSetState value);
  void DoAfterScroll();
  void DoBeforeScroll();

private:
  friend class TField;
  friend class TFields;
  friend class TAggregateField;
  friend class TDataSource;
  friend class TDataLink;

  // A row the fields can read: the edit buffer, or a cached row by its slot.
  struct TRowRef {
    const std::vector<TDbValue>* Buffer = nullptr;
    std::int64_t Slot = -1;
    bool Exists() const { return Buffer || Slot >= 0; }
  };

  // The rows or the rows shown changed: what was worked out over them is stale.
  void RowsChanged() { ++FRowsVersion; }
  TFields& FieldListOf(const TField* field) { return field->FFieldKind == fkAggregate ? FAggFields : FFields; }
  // Whether the fields read the current row straight from the cached rows.
  bool ReadsCachedRow() const { return FState == dsBrowse && FFilterSlot < 0 && FOverride < 0; }
  void OpenCursor();
  void AssignFieldDefs(const std::vector<TFieldDef>& Columns);
  void CloseCursor();
  void BindFields();
  void AdoptRows(TRowStore rows, const TRowKey& key);
  void RebuildView(std::int64_t keepSlot);
  bool RecordPasses(std::uint32_t slot);
  void SortView();
  void SetCurrent(int index);
  void MoveTo(int index, bool scrollEvent);
  void CheckRequired();
  TRowRef ActiveRow() const;
  int IndexOfId(std::int64_t id) const;
  std::int64_t ParseBookmark(const TBookmark& b) const;
  void FieldsChanged();
  void NotifySources(TDataEvent event, std::intptr_t info);
  std::vector<TField*> FieldList(const String& names) const;
  // The view position of the first matching row; -1 for none.
  int FindMatch(const std::vector<TField*>& fields,
                                                  const std::vector<TDbValue>& values, TLocateOptions options) const;
  TDbValue LookupValue(const TField* field) const;
  // The rows as the data links see them: the visible rows plus the row being inserted.
  int VirtualCount() const;
  int VirtualCurrent() const;
  int ActiveViewIndex() const;
  TRowRef VirtualRow(int index) const;
  bool Editing() const { return FState == dsEdit || FState == dsInsert; }
  void CheckEditing() const;
  void CheckCanModify() const;

  TDataSetState FState = dsInactive;
  TFieldDefs FFieldDefs;
  TFields FFields;
  TFields FAggFields;
  bool FDefaultFields = true;
  TRowStore FStore;                  // the cached rows
  TRowList FOrder;                    // their slots in fetch order
  TRowList FView;                     // the slots shown: filtered and sorted
  int FCurrent = -1;                  // index into FView
  bool FBof = true, FEof = true;
  // A bookmark names a row by its slot plus this base, which moves past every slot of a
  // store that is dropped, so that no bookmark names a row of an earlier fetch; a refresh
  // that knows the rows by their key gives a row that is still there its former slot.
  std::int64_t FIdBase = 1;
  TRowKey FKey;  // the key of the cached rows
  // The edit buffer of dsEdit/dsInsert.
  std::vector<TDbValue> FEditValues;
  int FInsertAt = -1;  // view position of the row being inserted
  bool FModified = false;
  bool FReadOnly = false;
  // While filtering, fields read this row (a slot; -1 when not filtering).
  std::int64_t FFilterSlot = -1;
  // The row being filtered, decoded for the filter expression.
  std::vector<TDbValue> FFilterValues;
  // While a data link shows another row of its window, fields read that one (a virtual
  // row index; -1 for the current row).
  int FOverride = -1;
  String FFilterText;
  std::unique_ptr<TFilterExpression> FFilterExpr;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  String FSort;
  std::vector<std::pair<TField*, bool>> FSortFields;  // field, descending
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  std::vector<TDataSource*> FDataSources;
  std::uint64_t FRowsVersion = 1;
};

// Read for every field of every row a list shows or a walk reads: kept where the fields'
// accessors see it.
inline const TDbCellView* TDataSet::FieldCell(const TField* field) const {
  if (!ReadsCachedRow()) return nullptr;
  int no = field->FFieldNo;
  const TDbCellView* cell = nullptr;
  if (FCurrent >= 0 && FCurrent < static_cast<int>(FView.size()) && no > 0)
    cell = FStore.CellRef(FView[static_cast<std::size_t>(FCurrent)], no - 1);
  return cell ? cell : &NullDbCell;
}

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
  TRAVEL_CLASS(TDataSource, TComponent)
public:
  explicit TDataSource(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  TDataSetState State() const { return FState; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool value) { FAutoEdit = value; }
  // Puts the data set into edit state when AutoEdit allows (data-aware controls call it
  // when the user starts typing).
  void Edit();
  bool IsLinkedTo(TDataSet* dataSet) const;
  int DataLinkCount() const { return static_cast<int>(FDataLinks.size()); }

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, std::intptr_t info);
  void NotifyDataLinks(TDataEvent event, std::intptr_t info);
  void UpdateState();
  void SetState(TDataSetState value);

  TDataSet* FDataSet = nullptr;
  TDataSetState FState = dsInactive;
  bool FEnabled = true;
  bool FAutoEdit = true;
  std::vector<TDataLink*> FDataLinks;
};

// The connection of one control to a data source. A link sees a window of BufferCount
// rows around the current one (grids show that window); ActiveRecord is the current row's
// place in it, and setting ActiveRecord makes the fields read another row of the window.
class TDataLink : public TPersistent {
  TRAVEL_CLASS(TDataLink, TPersistent)
public:
  TDataLink() = default;
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v);
  // Set by a container that supplies the data source itself: the control inside may not
  // choose another one.
  bool DataSourceFixed() const { return FDataSourceFixed; }
  void SetDataSourceFixed(bool v) { FDataSourceFixed = v; }
  int ActiveRecord() const;
  void SetActiveRecord(int value);
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int value);
  int RecordCount() const;
  // Asks the data source to edit; true when the data set is now editing.
  bool Edit();
  // The control's pending edit goes into the row (calls UpdateData).
  void UpdateRecord();
  int MoveBy(int distance);
  bool Bof() const;
  bool Eof() const;

  // Handlers the controls override.
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { (void)distance; DataSetChanged(); }
  virtual void FocusControl(TField** field) { (void)field; }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field) { (void)field; }
  virtual void UpdateData() {}

protected:
  virtual void DataEvent(TDataEvent event, std::intptr_t info);

private:
  friend class TDataSource;
  friend class TDataSet;
  void UpdateState();
  void SetActive(bool v);
  void SetEditing(bool v);
  // Moves the window so that it holds the current row; answers how far it moved.
  int UpdateWindow();

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FDataSourceFixed = false;
  bool FUpdating = false;
  int FBufferCount = 1;
  int FFirst = 0;  // view index of the window's first row
  int FShownRecord = -1;  // the window row the fields read, -1 for the current one
};
