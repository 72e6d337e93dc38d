// The data controller: the central object through which every grid view, lookup list and
// data-aware list of the component suite reads and edits its data. It keeps the records of
// one data source in a typed record store, one data field per item of its owner (a grid
// column), and turns records into rows (filtering, sorting, grouping and expansion, done by
// its controller info). It owns focus, selection, the edit cycle (through its provider),
// master-detail relations, summaries and incremental search, and reports every change to its
// owning control in batches, as update-info objects.
//
// Controllers are created in two phases: construct, then AfterConstruction (which makes the
// owned parts through the overridable Create... factories). Use TcxCustomDataController::New.
//
// Record indexes: 0 .. record count - 1 are stored records, negative indexes internal records
// of the store (the new-item record), -1 means none, cxNoRecordIndex means no record is being
// edited. Record-list positions and row indexes are separate index spaces.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Variant.h"
#include "suite/data/cxDataStorage.h"
#include "suite/data/cxFilter.h"

// The controller holds its selection, summary, controller info and save object in unique_ptrs,
// although they are only declared here. Its constructor and destructor are therefore defined out
// of line, where those types are complete. Moving either one into this header, or defaulting it
// here, stops compiling with an incomplete-type error.
class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxCustomDataRelationList;
class TcxDataControllerGroups;
class TcxDataControllerSearch;
class TcxDataSelection;
class TcxDataSummary;
class TcxSaveObject;
class TcxSortingFieldList;

// This marker lies far below the small negative indexes of internal records, so the two cannot be
// confused. Test for it by equality and not by sign: an edited record of index -2 is negative and
// still valid, and a check such as "less than 0" would take it for no record.
constexpr int cxNoRecordIndex = -2147483647;

// Inherits the constructors of Exception and adds one for resource strings. That one is explicit,
// so a resource record does not turn into an exception by implicit conversion.
class EcxInvalidDataControllerOperation : public Exception {
public:
  using Exception::Exception;
  // The text of one of the data library's resource strings, read through its text loader.
  explicit EcxInvalidDataControllerOperation(const TResStringRec& AResString);
  // The name is a literal, so a class derived from this one reports this name until it overrides
  // the method too.
  const char* ClassName() const noexcept override { return "EcxInvalidDataControllerOperation"; }
};

// The data controller's error texts, read through the data library's text loader.
inline constexpr TResStringRec cxSDataRecordIndexError{64976, "RecordIndex out of range"};
inline constexpr TResStringRec cxSDataRowIndexError{64977, "RowIndex out of range"};
inline constexpr TResStringRec cxSDataItemIndexError{64978, "ItemIndex out of range"};
inline constexpr TResStringRec cxSDataItemExistError{64979, "Item already exists"};
inline constexpr TResStringRec cxSDataNotInGridMode{64980, "DataController not in GridMode"};

// soNone is 0, so a zero-initialised sort order means unsorted.
enum TcxDataSortOrder : Byte { soNone, soAscending, soDescending };

// The position of a member is its place in the option set, so reordering the list changes what a
// stored set means. The eight members match the 8 given to TSet below, so a ninth member means
// changing that number as well.
enum TcxDataControllerOption : Byte {
  dcoAnsiSort, dcoCaseInsensitive, dcoAssignGroupingValues, dcoAssignMasterDetailKeys,
  dcoSaveExpanding, dcoSortByDisplayText, dcoFocusTopRowAfterSorting, dcoGroupsAlwaysExpanded
};
using TcxDataControllerOptions = TSet<TcxDataControllerOption, 8>;

// Kinds of a data change (TcxDataChangedInfo::Kind).
enum TcxDataChange : Byte { dcField, dcRecord, dcNewRecord, dcDeleteRecord, dcTotal };

// Change flags of a data controller's report.
enum : Word {
  // Each flag is its own bit, so flags are joined with OR: dccData with dccFocus gives 6, and both
  // can be read back from it. The twelve flags use bits 0 to 11 of a 16-bit Word, which leaves
  // room for four more.
  dccLayout = 1, dccData = 2, dccFocus = 4, dccSelection = 8, dccDetail = 16, dccSummary = 32,
  dccSearch = 64, dccSorting = 128, dccGrouping = 256, dccUpdateDetail = 512, dccBookmark = 1024,
  dccUpdateRecord = 2048
};

// Edit state bits and edit operation bits.
enum : int { dceInsert = 1, dceEdit = 2, dceChanging = 4, dceModified = 8 };
// These bits are numbered independently of the edit state bits above, and both enums are plain
// ints, so the compiler accepts a mix-up. The value 2 is dceEdit in a state but dceopDelete in a
// set of operations, and insert is 1 in the one and 8 in the other.
enum : int { dceopAppend = 1, dceopDelete = 2, dceopEdit = 4, dceopInsert = 8, dceopItemsEditing = 16 };

// Kinds of value an item's editor supplies.
enum : int { evsValue = 0, evsText = 1, evsKey = 2 };

// A default-constructed info has -1 in both index members, so it names no row until it is filled.
// RecordListIndex and RecordIndex are not interchangeable: the first is a position in the record
// list, the second a record of the store.
struct TcxRowInfo {
  bool Expanded = false;
  int Level = 0;
  int RecordListIndex = -1;
  int RecordIndex = -1;
};

// ---------------------------------------------------------------- data fields

// Binds an item of the owner (a grid column) to a value definition of the record store.
class TcxCustomDataField : public TObject {
public:
  // The constructor only stores the list pointer and does not put the field into the list. Until
  // it is added there, the field has a list but no position in it, and the list does not yet own
  // it.
  explicit TcxCustomDataField(TcxCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {}
  ~TcxCustomDataField() override;

  virtual void AdoptStorageFrom(TcxCustomDataField* ASource);
  // The base field keeps no component, so it ignores the call. A derived field that holds a
  // pointer to a component has to drop it here, or it is left pointing at a destroyed object.
  virtual void ComponentRemoved(TComponent* AComponent) { (void)AComponent; }
  virtual bool CanModifyValue(int AValueSource);
  // In the base a field is unbound exactly when it is internal. A derived field with a link to a
  // data source gives its own answer.
  virtual bool IsUnbound() const { return FIsInternal; }

  TcxValueDef* GetStorageDef() const;
  TcxValueTypeClass GetStorageTypeClass() const;
  bool GetTextStored() const;
  void ChangeValueTypeClass(TcxValueTypeClass Value);
  void ChangeTextStored(bool Value);
  void BeginValueDefChange();
  void EndValueDefChange();
  void FreeValueDef();
  void CreateValueDef();
  void ChangeReferenceField(TcxCustomDataField* AField);
  void ChangeInternal(bool Value);
  void MoveTo(int AIndex);
  void NotifyItemRemoved();

  int Index() const;
  TcxCustomDataController* DataController() const;
  TcxCustomDataFieldList* FieldList() const { return FFieldList; }
  TComponent* Notifier() const;
  TObject* Item() const { return FItem; }
  void SetItem(TObject* Value) { FItem = Value; }
  bool IsInternal() const { return FIsInternal; }
  // This sets the flag alone. The list works out its item count from a separately kept number, so
  // that number has to be brought in line with RecountInternal, and the field has to stand in the
  // part of the list that matches its new kind.
  void SetInternal(bool Value) { FIsInternal = Value; }
  bool ForcedConversion() const { return FForcedConversion; }
  void SetForcedConversion(bool Value) { FForcedConversion = Value; }
  // Comparison mode cached during a sort: 0 not cached, -1 stored values, 1 values, 2 texts.
  int CompareMode() const { return FCompareMode; }
  void SetCompareMode(int Value) { FCompareMode = Value; }
  bool UpdateMark() const { return FUpdateMark; }
  void SetUpdateMark(bool Value) { FUpdateMark = Value; }
  TcxCustomDataField* ReferenceField() const { return FReferenceField; }
  // ValueDef, ValueTypeClass and TextStored return this field's own members without looking at
  // FReferenceField. The GetStorage... methods and GetTextStored are separate calls, so do not
  // swap one group for the other when a field refers to another field.
  TcxValueDef* ValueDef() const { return FValueDef; }
  TcxValueTypeClass ValueTypeClass() const { return FValueTypeClass; }
  bool TextStored() const { return FTextStored; }

private:
  friend class TcxCustomDataFieldList;
  // A back pointer: the list owns the field, and not the other way round.
  TcxCustomDataFieldList* FFieldList;
  bool FIsInternal = false;
  TObject* FItem = nullptr;
  int FLockCount = 0;
  bool FForcedConversion = false;
  // The cached mode stays until it is set again. After a change that affects how the field
  // compares, such as its value type or its stored text, it has to go back to 0, or a later sort
  // would go by the outdated choice.
  int FCompareMode = 0;
  bool FUpdateMark = false;
  // A raw pointer to another field, which does not keep that field alive. It has to be changed or
  // cleared before the other field is freed.
  TcxCustomDataField* FReferenceField = nullptr;
  bool FTextStored = false;
  TcxValueDef* FValueDef = nullptr;
  // Null until a value type has been chosen, so code that reads the class has to allow for a field
  // without one.
  TcxValueTypeClass FValueTypeClass = nullptr;
};

// The fields of a controller: item fields first (their position is the item index), then the
// controller's internal fields.
class TcxCustomDataFieldList : public TObject {
public:
  explicit TcxCustomDataFieldList(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  ~TcxCustomDataFieldList() override;

  virtual void RemoveNotification(TComponent* AComponent);
  void AddField(TcxCustomDataField* AField);
  void RemoveField(TcxCustomDataField* AField);
  void HandOverReferences(TcxCustomDataField* AField);
  TcxCustomDataField* FindByItem(TObject* AItem) const;
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // A bad index raises std::out_of_range and not the controller's own exception. A negative index
  // fails as well, because the cast to size_t turns -1 into the largest possible value.
  TcxCustomDataField* GetField(int Index) const { return FItems.at(size_t(Index)); }
  // With 7 fields of which 2 are internal, the answer is 5: item indexes run from 0 to 4, and the
  // internal fields are at positions 5 and 6. This works only while the internal fields stay at
  // the end, so adding and moving fields must keep that order.
  int ItemCount() const { return Count() - FInternalCount; }
  int IndexOf(const TcxCustomDataField* AField) const;
  void RecountInternal();
  void Move(int ACurIndex, int ANewIndex);
  bool FieldDestroyed() const { return FFieldDestroyed; }
  // The flag is only stored here and does not reset itself when it is read, so the code that acts
  // on it also has to clear it.
  void SetFieldDestroyed(bool Value) { FFieldDestroyed = Value; }
  TcxCustomDataController* DataController() const { return FDataController; }

private:
  TcxCustomDataController* FDataController;
  bool FFieldDestroyed = false;
  // A stored count and not a live one: it does not follow a change to a field's internal flag by
  // itself. If it is wrong, ItemCount shifts the border between item fields and internal fields,
  // and internal fields show up as items or the last items disappear.
  int FInternalCount = 0;
  std::vector<TcxCustomDataField*> FItems;  // owned
};

// ---------------------------------------------------------------- relations and details

class TcxCustomDataRelation : public TObject {
public:
  TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem);
  ~TcxCustomDataRelation() override;

  // Both hooks do nothing in the base, which refers to no fields and has no settings of its own to
  // copy. A derived relation that stores key fields has to clear the matching pointer in
  // FieldRemoved and copy its settings in AssignRelation.
  virtual void FieldRemoved(TcxCustomDataField* AField) { (void)AField; }
  virtual void AssignRelation(TcxCustomDataRelation* ASource) { (void)ASource; }
  void Changed();
  TcxCustomDataController* DataController() const;
  TcxCustomDataController* DetailDataController() const { return FDetailDataController; }
  // Only the pointer is replaced. The former controller is neither freed nor told, so that is up
  // to the caller.
  void SetDetailDataController(TcxCustomDataController* Value) { FDetailDataController = Value; }
  int GetIndex() const;
  TObject* Item() const { return FItem; }
  TcxCustomDataRelationList* RelationList() const { return FRelationList; }

private:
  friend class TcxCustomDataRelationList;
  TcxCustomDataController* FDetailDataController = nullptr;
  TObject* FItem;
  TcxCustomDataRelationList* FRelationList = nullptr;
};

// What one record keeps for one relation. Both flags start as false, so HasChildren alone cannot
// tell "no children" from "not asked yet". HasChildrenAssigned makes the difference: while it is
// false, the value of HasChildren is not an answer.
class TcxDetailInfoObject : public TObject {
public:
  // Deleting a null LinkObject does nothing, so an info object without a link object needs no
  // special case.
  ~TcxDetailInfoObject() override { delete LinkObject; }
  // The member is public and the destructor deletes whatever it holds. Overwriting it leaks the
  // former object, and deleting that object elsewhere without setting the pointer to null leads to
  // a double delete.
  TObject* LinkObject = nullptr;  // owned
  bool HasChildren = false;
  bool HasChildrenAssigned = false;
};

// The detail state of one master record, with one slot for each relation index. Slots are filled
// on demand, so a relation index inside the count can still lead to a null info, and callers have
// to check for that.
class TcxDetailObject : public TObject {
public:
  ~TcxDetailObject() override { Clear(); }
  void Clear();
  // Counts slots and not existing details. If only relation 1 has an info, the slots are null and
  // that info, and the count is 2. Use HasNoLinkObjects to ask whether there is any real detail.
  int Count() const { return static_cast<int>(FInfos.size()); }
  TcxDetailInfoObject* GetInfo(int ARelationIndex) const;
  void SetInfo(int ARelationIndex, TcxDetailInfoObject* AInfo);
  void FreeInfo(int ARelationIndex);
  TObject* GetLinkObject(int ARelationIndex) const;
  void SetLinkObject(int ARelationIndex, TObject* AObject);
  bool HasNoLinkObjects() const;
  bool ResetHasChildren();
  void EnsureCount(int ACount);

  // The start value -1 names no slot, so it must not be used as an index into the infos before a
  // relation has been made active.
  int ActiveRelationIndex = -1;
  bool Expanded = false;

private:
  std::vector<TcxDetailInfoObject*> FInfos;  // owned, slots may be null
};

class TcxCustomDataRelationList : public TObject {
public:
  explicit TcxCustomDataRelationList(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  ~TcxCustomDataRelationList() override;

  TcxCustomDataRelation* Add(TObject* AItem);
  void Assign(TcxCustomDataRelationList* ASource);
  void Clear();
  // Counted, so batches may nest: after two calls the count is 2, and one EndUpdate still leaves
  // the outer batch open. Each call needs its own EndUpdate, also when an exception leaves the
  // block between them.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Like the field list, this raises std::out_of_range for a bad index, negative ones included.
  TcxCustomDataRelation* GetRelation(int Index) const { return FItems.at(size_t(Index)); }
  TcxCustomDataRelation* FindByItem(TObject* AItem) const;
  int IndexOf(const TcxCustomDataRelation* ARelation) const;
  void AddRelation(TcxCustomDataRelation* ARelation);
  void RemoveRelation(TcxCustomDataRelation* ARelation);
  void RelationChanged(TcxCustomDataRelation* ARelation);
  void FieldRemoved(TcxCustomDataField* AField);
  TcxDetailObject* ReadDetailObject(int ARecordIndex);
  TcxDetailObject* GetDetailObject(int ARecordIndex);
  bool IsDetailObjectExist(int ARecordIndex, int ARelationIndex);
  bool ClearDetailObject(int ARecordIndex, int ARelationIndex);
  bool HasNoPatterns() const;
  TcxCustomDataField* DetailField() const { return FDetailField; }
  TcxCustomDataController* DataController() const { return FDataController; }

private:
  void Update(TcxCustomDataRelation* ARelation);
  TcxCustomDataController* FDataController;
  // Starts as null, so users of DetailField have to expect a controller that has no such field
  // yet.
  TcxCustomDataField* FDetailField = nullptr;
  std::vector<TcxCustomDataRelation*> FItems;  // owned
  int FLockCount = 0;
};

// ---------------------------------------------------------------- external record source

using TcxDataRecordHandle = std::intptr_t;
using TcxDataItemHandle = std::intptr_t;

// A program's own record source attached to a provider (provider mode): the store keeps one
// hidden handle per record and values, texts, inserts and deletions go to the source.
class TcxExternalRecordSource : public TObject {
public:
  // The base answers form a source that does nothing: no record is appended, deletions are
  // ignored, and the later capability questions all say no. A real source overrides what it
  // supports, and a method it leaves out is skipped silently instead of raising an error.
  virtual TcxDataRecordHandle AppendRecord() { return 0; }
  virtual void DeleteRecord(TcxDataRecordHandle ARecordHandle) { (void)ARecordHandle; }
  virtual bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex);
  virtual String GetDisplayText(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle);
  // Fills ABuffer with the raw value of the item's value type; False when Null.
  virtual bool GetRawValue(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle,
                           const void*& ABuffer);
  // By default the handle of an item is its index, so item 3 has handle 3. A source that stores
  // its columns under other keys maps them here, and its value methods then receive those keys.
  virtual TcxDataItemHandle GetItemHandle(int AItemIndex) { return AItemIndex; }
  virtual bool CanInsert() { return false; }
  virtual Variant GetRecordKey(TcxDataRecordHandle ARecordHandle);
  virtual Variant GetValue(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle);
  // The base hands back the handle it was given, which belongs to a record that already exists. A
  // source that answers true in CanInsert therefore needs its own version, or the new record would
  // carry the handle of another one.
  virtual TcxDataRecordHandle InsertRecord(TcxDataRecordHandle ARecordHandle) { return ARecordHandle; }
  // This question and the next one are the opt-in for comparing inside the source. Answering true
  // only makes sense together with a working GetRawValue here, and with a working CompareRecords
  // for CanCompareRecords.
  virtual bool CanCompareRawValues() { return false; }
  virtual bool CanCompareRecords() { return false; }
  virtual bool IsKeyed() { return false; }
  virtual void LoadRecords() {}
  virtual int CompareRecords(TcxDataRecordHandle ARecordHandle1, TcxDataRecordHandle ARecordHandle2,
                             TcxDataItemHandle AItemHandle);
  virtual void SetRecordCount(int ACount) { (void)ACount; }
  virtual void SetValue(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle,
                        const Variant& AValue);

  TcxDataRecordHandle RecordHandle(int ARecordIndex);
  int RecordIndexOfHandle(TcxDataRecordHandle AHandle);
  int AddRecordHandle(TcxDataRecordHandle AHandle);
  // The provider that is calling goes before the one that owns the source. A source shared by two
  // providers thus answers for the one at work. With neither set the result is null, so
  // RecordHandle and the other helpers need an attached source.
  TcxCustomDataProvider* Provider() const { return FCallingProvider ? FCallingProvider : FOwnerProvider; }
  TcxCustomDataController* DataController() const;

private:
  friend class TcxCustomDataProvider;
  // Both pointers are private and are reached by the provider as a friend. This one is meant to
  // hold during a call only: if it stayed set, later use of Provider would still go to that
  // earlier caller.
  TcxCustomDataProvider* FCallingProvider = nullptr;
  TcxCustomDataProvider* FOwnerProvider = nullptr;
};

// ---------------------------------------------------------------- provider

// The controller's adapter to where records come from, and the keeper of the one-record edit
// cycle (begin edit, insert, append, post, cancel, delete).
class TcxCustomDataProvider : public TObject {
public:
  explicit TcxCustomDataProvider(TcxCustomDataController* AOwner);
  ~TcxCustomDataProvider() override;

  virtual bool IsCustomDataSourceSupported() { return true; }
  virtual bool IsGridMode() { return false; }
  virtual bool IsDataSetOpen() { return false; }
  virtual bool IsOtherProviderInserting() { return false; }
  virtual bool IsDataSourceKeyed();
  virtual bool IsSyncMode() { return false; }
  virtual bool IsActive() { return FCustomDataSource != nullptr; }
  virtual bool HasFieldStructure() { return false; }
  // The base provider has no cursor of its own, so the start and the end are both reported as
  // reached, which is also how an empty data set looks. The navigation methods around it do
  // nothing for the same reason, and a provider with a real cursor overrides them together.
  virtual bool IsBOF() { return true; }
  virtual bool IsChanging() { return FChanging; }
  // Only cxNoRecordIndex means that nothing is edited. The other negative indexes count as being
  // edited, which is what lets the new-item record go through the same cycle as a stored one.
  virtual bool IsEditing() { return FEditingRecordIndex != cxNoRecordIndex; }
  virtual bool IsEOF() { return true; }
  virtual bool IsGridModeInserting() { return false; }
  // Both conditions are needed: FInserting alone may still be set from an earlier record, and it
  // has no effect once no record is being edited. IsEditing is virtual, so an override of it
  // changes this answer as well.
  virtual bool IsInserting() { return IsEditing() && FInserting; }
  virtual bool IsModified() { return FModified; }
  virtual void RecordFetched(int ARecordIndex) { (void)ARecordIndex; }
  // Apart from moving, which is a no-op here, this clears the mark that the fields were recreated.
  // An override that does not call the base version leaves the mark set.
  virtual void First() { FFieldsRecreated = false; }
  virtual void Prior() {}
  virtual void Next() {}
  virtual void Last() {}
  virtual void MoveBy(int ADistance) { (void)ADistance; }
  virtual void Scroll(int ADistance) { (void)ADistance; }
  virtual void SavePosition() {}
  virtual void RestorePosition() {}
  // Appending and inserting both follow CanModify, so a read-only provider needs to override only
  // that method to refuse them. CanDelete has its own implementation and has to be looked at
  // separately.
  virtual bool CanAppend() { return CanModify(); }
  virtual bool CanDelete();
  virtual bool CanInitEditing(int ARecordIndex);
  virtual bool CanInsert() { return CanModify(); }
  virtual bool CanModify() { return true; }
  // Append and Insert share InternalInsert and differ only in its argument: true appends, false
  // inserts. A provider that changes how a record is created overrides InternalInsert once and
  // covers both.
  virtual void Append() { InternalInsert(true); }
  virtual void Cancel();
  virtual int Delete();
  virtual void DeleteRecords(const std::vector<int>& ARecordIndexes);
  virtual void DeleteSelection();
  // The call passes through two more virtual steps, EditRecord and then BeginEditing. Overriding
  // BeginEditing affects every way into it, while overriding Edit affects only callers that start
  // here.
  virtual void Edit() { EditRecord(); }
  virtual Variant GetEditValue(int ARecordIndex, TcxCustomDataField* AField, int AValueSource);
  virtual void Insert() { InternalInsert(false); }
  virtual void Post();
  virtual void PostEditingData();
  virtual bool SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                            int AValueSource);
  virtual void AssignFieldValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  virtual void InitNewRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues);
  virtual void BeginEditing();
  virtual void InternalInsert(bool AAppend);
  // FChanging and FModified are independent flags, each with its own set and reset. Clearing one
  // leaves the other as it is, so the end of an edit has to deal with both.
  virtual void ResetChanging() { FChanging = false; }
  virtual void ResetEditing();
  virtual void ResetModified() { FModified = false; }
  virtual void SetChanging() { FChanging = true; }
  virtual void EditRecord() { BeginEditing(); }
  virtual void SetModified() { FModified = true; }
  // A plain counter, so locates may nest. It has no lower limit: an EndLocate without its
  // BeginLocate leaves -1, and the next locate would then count as 0, as if none were running. The
  // update lock below works the same way.
  virtual void BeginLocate() { ++FLocateCount; }
  virtual void EndLocate() { --FLocateCount; }
  virtual void BeginUpdateData() { ++FUpdateLock; }
  virtual void EndUpdateData() { --FUpdateLock; }
  virtual int AppendDataSourceRecord();
  virtual void DeleteFromDataSource(int ARecordIndex);
  virtual bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex);
  virtual String GetDisplayText(int ARecordIndex, TcxCustomDataField* AField);
  virtual String GetGridModeDisplayText(int ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetGridModeValue(int ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetDataSourceRecordKey(int ARecordIndex);
  virtual int GetFocusedRecordIndex() { return -1; }
  virtual Variant GetValue(int ARecordIndex, TcxCustomDataField* AField);
  // The caller receives the reader and owns it, so it lives as long as the caller's pointer.
  virtual std::unique_ptr<TcxValueDefReader> CreateValueDefReader();
  virtual int InsertDataSourceRecord(int ARecordIndex);
  virtual void UpdateGridModeBufferCount() {}
  virtual int CompareValues(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
  virtual int CompareByDataSource(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
  virtual void SetDisplayText(int ARecordIndex, TcxCustomDataField* AField, const String& AText);
  virtual void SetDataSourceRecordCount(int ACount);
  virtual void SetValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  virtual void ActiveChanged(bool AActive);
  virtual void DataChanged(TcxDataChange AKind, int AItemIndex, int ARecordIndex);
  virtual void DataScrolled(int ADistance);
  virtual void LayoutChanged(Word AFlags);

  void FreeSavedRecord();
  void SaveEditingRecord(int ARecordIndex);
  // A record left the store (-1: the last ones, by a smaller record count) while another is
  // edited: the record the edited one sorts before keeps its place under its new number;
  // when it is gone, the edited record sorts by its own values.
  void RecordDeleted(int ARecordIndex);
  void SetCustomDataSource(TcxExternalRecordSource* Value);
  int AddRecordFromDataSource(TcxDataRecordHandle AHandle);
  void LoadFromDataSource();

  TcxCustomDataController* DataController() const { return FOwner; }
  TcxExternalRecordSource* CustomDataSource() const { return FCustomDataSource; }
  int EditingRecordIndex() const { return FEditingRecordIndex; }
  void SetEditingRecordIndex(int Value) { FEditingRecordIndex = Value; }
  // This index and EditingRecordIndexFollowing start as cxNoRecordIndex and not as -1, so "not
  // set" has to be tested against that constant.
  int EditingRecordIndexKeepLast() const { return FKeepLast; }
  int EditingRecordIndexFollowing() const { return FFollowing; }
  int InsertedRecordIndex() const { return FInsertedRecordIndex; }
  void SetInsertedRecordIndex(int Value) { FInsertedRecordIndex = Value; }
  int LocateCount() const { return FLocateCount; }
  int UpdateLock() const { return FUpdateLock; }
  bool FieldsRecreated() const { return FFieldsRecreated; }
  bool DataChangedLocked() const { return FDataChangedLocked; }
  bool ExternalInsert() const { return FExternalInsert; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  bool Grouped() const { return FGrouped; }

protected:
  TcxExternalRecordSource* Source();
  // These two flags are protected, while the rest of the state is private, so derived providers
  // set them directly. The public readers above only report them.
  bool FFieldsRecreated = false;
  bool FExternalInsert = false;

private:
  bool FChanging = false;
  TcxExternalRecordSource* FCustomDataSource = nullptr;
  bool FDataChangedLocked = false;
  TcxCustomDataController* FOwner;
  // Two markers for "none" are used side by side: this index and the next two use cxNoRecordIndex,
  // but FInsertedRecordIndex uses -1. Comparing one of them with the other marker gives a wrong
  // answer without any error.
  int FEditingRecordIndex = cxNoRecordIndex;
  int FKeepLast = cxNoRecordIndex;
  int FFollowing = cxNoRecordIndex;
  int FInsertedRecordIndex = -1;
  bool FInserting = false;
  int FLocateCount = 0;
  int FUpdateLock = 0;
  bool FModified = false;
  // Internal records have negative indexes, so 0 cannot be the copy of a record and stands for no
  // saved record. Do not test it against -1, as is done for the other indexes.
  int FSavedRecordIndex = 0;
  bool FGrouped = false;
};

// ---------------------------------------------------------------- update infos

class TcxUpdateControlInfo : public TObject {};

// The base info has no kind member, so a receiver tells the infos apart by their dynamic type. A
// new kind of report therefore needs its own class, and a receiver that does not know it has to
// pass it over.
class TcxDataChangedInfo : public TcxUpdateControlInfo {
public:
  TcxDataChangedInfo(TcxDataChange AKind, int AItemIndex, int ARecordIndex)
      : Kind(AKind), ItemIndex(AItemIndex), RecordIndex(ARecordIndex) {}
  TcxDataChange Kind;
  int ItemIndex;
  int RecordIndex;
};

// Has no members: the type itself is the message, and the receiver reads what it needs from the
// controller. The search and bookmark infos below work in the same way.
class TcxLayoutChangedInfo : public TcxUpdateControlInfo {};

// Names a record and not a row. A control that draws rows has to look up the row first, and the
// record may have none, for example when it is filtered out.
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
public:
  explicit TcxUpdateRecordInfo(int ARecordIndex) : RecordIndex(ARecordIndex) {}
  int RecordIndex;
};

class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
public:
  // The current row comes first here and the former one second. The record info below uses another
  // order, so arguments cannot be carried over unchanged.
  TcxFocusedRowChangedInfo(int AFocusedRowIndex, int APrevFocusedRowIndex)
      : FocusedRowIndex(AFocusedRowIndex), PrevFocusedRowIndex(APrevFocusedRowIndex) {}
  int FocusedRowIndex;
  int PrevFocusedRowIndex;
};

// A sibling of the row info and not derived from it. A receiver that looks only for
// TcxFocusedRowChangedInfo misses this one, although it carries the same two row indexes.
class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
public:
  // The order of the arguments is mixed: former record, record, row, former row. The arguments 3,
  // 5, 2, 1 mean that focus went from record 3 to record 5 and from row 1 to row 2. All four are
  // ints, so the compiler does not notice a swap.
  TcxFocusedRecordChangedInfo(int APrevRecord, int ARecord, int ARow, int APrevRow, bool ANewItem)
      : PrevFocusedRecordIndex(APrevRecord), FocusedRecordIndex(ARecord), FocusedRowIndex(ARow),
        PrevFocusedRowIndex(APrevRow), NewItemRowFocusingChanged(ANewItem) {}
  int PrevFocusedRecordIndex;
  int FocusedRecordIndex;
  int FocusedRowIndex;
  int PrevFocusedRowIndex;
  bool NewItemRowFocusingChanged;
};

class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
public:
  TcxSelectionChangedInfo(int ARowIndex1, int ARowIndex2);
  // Empty: the whole selection may have changed.
  std::vector<int> RowIndexes;
  // A count of 0 does not mean that nothing changed. A receiver that only loops over the indexes
  // would redraw nothing just when the whole selection may have changed, so it has to handle 0
  // first.
  int GetCount() const { return static_cast<int>(RowIndexes.size()); }
  int GetRowIndex(int Index) const { return RowIndexes.at(size_t(Index)); }
};

class TcxSearchChangedInfo : public TcxUpdateControlInfo {};
class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {};

// Held by code that may destroy the controller while it works: afterwards it touches the
// controller only when the link still holds it.
class TcxDataListenerLink {
public:
  // Null means that there is no controller to use any more. Code that holds a link must read this
  // member again after each call that can destroy the controller, and must not keep a copy of the
  // pointer in a local variable.
  TcxCustomDataController* DataController = nullptr;
};

// Components linked to the controller's items register for free notification with it.
class TcxDataControllerNotifier : public TComponent {
public:
  // The component is created without an owner, so no other component frees it. It belongs to the
  // controller's FNotifier alone, and giving it an owner as well would have it deleted twice.
  explicit TcxDataControllerNotifier(TcxCustomDataController* ADataController)
      : TComponent(nullptr), FDataController(ADataController) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TcxCustomDataController* FDataController;
};

// ---------------------------------------------------------------- filter of a controller

class TcxDataFilterValueList;

// Adds to the general criteria the link to a controller and an on/off switch. Conditions are tied
// to data fields, so the overrides below translate between what callers pass, such as a grid
// column, and the field behind it.
class TcxDataFilterCriteria : public TcxFilterCriteria {
  TRAVEL_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
public:
  using TGetValueListEvent =
      std::function<void(TcxFilterCriteria* Sender, int AItemIndex, TcxDataFilterValueList* AValueList)>;

  explicit TcxDataFilterCriteria(TcxCustomDataController* ADataController);
  ~TcxDataFilterCriteria() override;

  void Assign(TPersistent* Source) override;
  // Reports the switch alone. It does not tell whether there are conditions to apply, so ask
  // IsFiltering when the question is whether records are being filtered.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TcxCustomDataController* DataController() const { return FDataController; }
  // The signature comes from the base class and returns a raw pointer. CreateDataValueList returns
  // a unique_ptr of the derived type instead, which makes the owner clear and saves the cast.
  TcxFilterValueList* CreateValueList() override;
  // A value list bound to this criteria, for the drop-down filter of one item.
  std::unique_ptr<TcxDataFilterValueList> CreateDataValueList();
  virtual bool IsFiltering();
  // The field itself is passed as the link, because conditions are stored against fields. It has
  // to run while the field still exists; a condition left behind would refer to a freed field.
  void RemoveFieldConditions(TcxCustomDataField* AField) { RemoveItemByItemLink(AField); }
  bool IsDestroying() const;
  bool IsLoading() const;
  // An item of the controller (a grid column) as link stands for its data field.
  TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                 TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                 const String& ADisplayValue) override;
  TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) const override;

  // Empty until a handler is assigned. Calling an empty std::function raises
  // std::bad_function_call, so it has to be tested first.
  TGetValueListEvent OnGetValueList;

protected:
  // This method and GetItemLinkByID have to be exact opposites. A pointer means nothing once it
  // has been saved, so an id stands in for it, and a condition finds its field again only if the
  // id leads back to the same link.
  int GetIDByItemLink(TObject* AItemLink) override;
  TObject* GetItemLinkByID(int AID) override;
  TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                    TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                    const String& ADisplayValue) override;
  // Stores the tree in the owner's form data as the raw-bytes property "Criteria" (the
  // node form), when there is one.
  void DefineProperties(TFiler* Filer) override;
  void DoChanged() override;
  void CopyEvents(TcxFilterCriteria* ASource) override;
  TObject* FieldOf(TObject* AItemLink) const;

private:
  bool FActive = false;
  TcxCustomDataController* FDataController;
  bool FDestroying = false;
};

class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  TcxCustomDataField* GetField() const;
  TcxCustomDataController* GetDataController() const;
  Variant GetRecordValue(int ARecordIndex) override;
  String GetFieldCaption() override;
  String GetFieldName() override;
  TObject* GetItemLink() const override;
};

class TcxDataFilterValueList : public TcxFilterValueList {
public:
  using TcxFilterValueList::TcxFilterValueList;
  TcxCustomDataController* GetDataController() const;
  virtual void Load(int AItemIndex);
};

// ---------------------------------------------------------------- search, locate, readers

class TcxDataControllerSearch : public TObject {
public:
  explicit TcxDataControllerSearch(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  bool Locate(int AItemIndex, const String& ASubText);
  bool LocateNext(bool AForward);
  void Cancel();
  // A flag and not a counter: after two calls of Lock a single Unlock releases the lock. Nested
  // use would therefore end the outer lock too early.
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  // This object keeps no search state of its own apart from the lock. The field, the text and the
  // searching flag are members of the controller, so they are still there if this helper is
  // replaced, and other code can read them without it.
  bool GetSearching() const;
  String GetSearchText() const;
  int GetItemIndex() const;
  void SetItemIndex(int Value);
  int DoSearch(int AStartIndex, int AEndIndex, bool AForward, const String& AText);
  void FocusFound(int AIndex);

private:
  TcxCustomDataController* FDataController;
  bool FLocked = false;
};

// Values for a whole record load, set by the caller (group locate probes).
class TcxValueDefUnboundReader : public TcxValueDefReader {
public:
  Variant ValueFor(TcxValueDef* ADef) override;
  bool KeepsValue(TcxValueDef* ADef) override;
  // The value is bound to a definition of the store and not to an item index, so it has to be set
  // again if the definition is replaced.
  void SetValue(TcxValueDef* ADef, const Variant& AValue);
  void Clear() { Truncate(0); }
  // Keeps the first ACount values and drops the rest, so Clear is the case 0. With values for
  // three grouping levels, Truncate(1) leaves the one for the outermost level, ready to be
  // followed by new ones.
  void Truncate(int ACount);
  int Count() const { return static_cast<int>(FDefs.size()); }

private:
  // The two vectors run in parallel: the value for FDefs[i] is FValues[i]. Both must grow and
  // shrink together, since Count looks only at this one.
  std::vector<TcxValueDef*> FDefs;
  // Each Variant has its own heap block, so its address stays the same when the vector grows.
  std::vector<std::unique_ptr<Variant>> FValues;
};

// The values of one record of a controller.
class TcxValueDefRecordReader : public TcxValueDefReader {
public:
  // Keeps the index and not a copy of the record. If records are inserted or deleted before the
  // reader is used, the same index can stand for another record, so create it just before use.
  TcxValueDefRecordReader(TcxCustomDataController* ADataController, int ARecordIndex)
      : FDataController(ADataController), FRecordIndex(ARecordIndex) {}
  Variant ValueFor(TcxValueDef* ADef) override;
  String GetDisplayText(TcxValueDef* ADef) override;
  bool KeepsValue(TcxValueDef* ADef) override;

private:
  TcxCustomDataController* FDataController;
  int FRecordIndex;
};

// Finds a record by comparing the stored ones with a probe, a record filled with the wanted
// values. The order is to fill the probe with ReadProbe, then to call FindRecordIndex, and to let
// go of it with ReleaseProbe or by destroying the object.
class TcxDataControllerLocateObject : public TObject {
public:
  explicit TcxDataControllerLocateObject(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  // Inside a base destructor a virtual call reaches only this class's version. A derived class
  // that overrides ReleaseProbe has to call its own version from its own destructor.
  ~TcxDataControllerLocateObject() override { ReleaseProbe(); }
  virtual void ReleaseProbe();
  virtual int FindRecordIndex() = 0;
  void ReadProbe(TcxValueDefReader* AReader);
  int Probe() const { return FProbe; }
  TcxCustomDataController* DataController() const { return FDataController; }

protected:
  TcxCustomDataController* FDataController;
  // The probe is an internal record with a negative index, so 0 means that there is none at the
  // moment.
  int FProbe = 0;
};

class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
public:
  using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
  int FindRecordIndex() override;
  // Filled by the caller before FindRecordIndex, because the object does not choose the key by
  // itself.
  std::vector<TcxCustomDataField*> KeyFields;
};

class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
public:
  explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController);
  int FindRecordIndex() override;
  void SetLevel(int Value);
  int Level() const { return FLevel; }

private:
  void BuildFindFields();
  std::vector<TcxCustomDataField*> FGroupingFields;
  int FLevel = 0;
  bool FFindGroupRecord = true;
  std::vector<TcxCustomDataField*> FFindFields;
};

// ---------------------------------------------------------------- grouping facade

class TcxDataControllerGroups : public TObject {
public:
  // Holds nothing but the controller pointer, so the answers come from the controller's current
  // grouping. Group and row indexes obtained here are valid only until the rows are built again.
  explicit TcxDataControllerGroups(TcxCustomDataController* ADataController)
      : FDataController(ADataController) {}
  void ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive);
  void ChangeGroupIndex(int AItemIndex, int AGroupIndex);
  // A second name for ChangeGroupIndex. Neither is virtual, so both have the same effect.
  void ChangeGrouping(int AItemIndex, int AGroupIndex) { ChangeGroupIndex(AItemIndex, AGroupIndex); }
  int GetLevelCount() const;
  int GetGroupingItemIndex(int ALevel) const;
  // The argument goes on as a grouping level, so 0 asks for the outermost grouping item. In
  // GetLevel and the methods after it, the same parameter name stands for one single group among
  // all groups. The two numbers must not be mixed.
  int GetItemByGroupIndex(int AGroupIndex) const { return GetGroupingItemIndex(AGroupIndex); }
  int GetItemGroupIndex(int AItemIndex) const;
  int GetGroupIndexByRowIndex(int ARowIndex) const;
  int GetLevel(int AGroupIndex) const;
  int GetChildCount(int AGroupIndex) const;
  int GetChildGroupIndex(int AGroupIndex, int AChildIndex) const;
  int GetChildRecordIndex(int AGroupIndex, int AChildIndex) const;
  void LoadRecordIndexes(std::vector<int>& AList, int AGroupIndex) const;
  void LoadRecordIndexesByRowIndex(std::vector<int>& AList, int ARowIndex) const;

private:
  TcxCustomDataController* FDataController;
};

// ---------------------------------------------------------------- the controller

using TcxDataControllerCompareEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex1,
                       int ARecordIndex2, int AItemIndex, const Variant& V1, const Variant& V2,
                       int& Compare)>;
using TcxDataRecordChangedEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex, int AItemIndex)>;
using TcxDataControllerRecordEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex)>;
using TcxDataControllerEvent = std::function<void(TcxCustomDataController* ADataController)>;
using TcxDataDetailExpandingEvent =
    std::function<void(TcxCustomDataController* ADataController, int ARecordIndex, bool& AAllow)>;
using TcxDataControllerEachRowProc =
    std::function<void(int ARowIndex, const TcxRowInfo& ARowInfo)>;
using TcxDataControllerEachDetailProc = std::function<void(TcxCustomDataController* ADetail)>;

// The virtual methods are the points that grid, lookup and data-aware controllers override; many
// base versions just give a neutral answer. The owned parts do not exist before AfterConstruction,
// so neither a derived constructor nor code running before that step may use the accessors for
// them.
class TcxCustomDataController : public TPersistent {
  TRAVEL_CLASS(TcxCustomDataController, TPersistent)
public:
  explicit TcxCustomDataController(TComponent* AOwner);
  ~TcxCustomDataController() override;

  // Construct and finish creation (AfterConstruction makes the owned parts).
  template <class T>
  static std::unique_ptr<T> New(TComponent* AOwner = nullptr) {
    // The unique_ptr takes the object before AfterConstruction runs, so an exception there still
    // frees it. The second step cannot move into the constructor: a virtual call made there
    // reaches the base factories, and the overrides of T would be passed over.
    std::unique_ptr<T> controller(new T(AOwner));
    controller->AfterConstruction();
    return controller;
  }

  void AfterConstruction() override;
  // An override has to call this version, or the flag stays false and the controller goes on as if
  // it were not being destroyed.
  void BeforeDestruction() override { FDestroying = true; }
  TPersistent* GetOwner() override { return FOwner; }
  TComponent* Owner() const { return FOwner; }

  void Assign(TPersistent* Source) override;

  // ---- items, fields and records (core)
  virtual TcxCustomDataField* AddInternalField();
  virtual TcxCustomDataField* AddField();
  virtual int AppendProviderRecord();
  virtual int GetRecordIndexToEdit();
  virtual bool CanChangeDetailExpanding(int ARecordIndex, bool AExpanded);
  virtual bool CanFocusRecord(int ARecordIndex);
  virtual bool CanSelectRow(int ARowIndex) { (void)ARowIndex; return true; }
  virtual void CheckSavedFocusedRecord(int ARecordIndex);
  // An empty hook in the base. The override is where a pending edit can be ended before something
  // else happens.
  virtual void CheckBrowseMode() {}
  virtual void CorrectEditingRecord(int ARecordIndex);
  virtual bool CanChangeFocusedRow() { return true; }
  virtual void AssignRecordValues(int ASourceRecordIndex, int ADestRecordIndex);
  virtual void RecordInserted(int ARecordIndex);
  virtual void RecordDeleted(int ARecordIndex);
  virtual void InternalDeleteRecord(int ARecordIndex);
  virtual void DoAfterCancel();
  virtual void DoAfterDelete();
  virtual void DoAfterInsert();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoBeforeDelete(int ARecordIndex);
  virtual void DoBeforeInsert();
  virtual void DoBeforePost();
  virtual void DoNewRecord(int ARecordIndex);
  virtual void DoDataChanged();
  // The argument is passed by reference, so the override or the handler can refuse the step by
  // setting it to false. DoDetailExpanded has no such argument, because at that point the detail
  // is already open. Collapsing uses the same pair.
  virtual void DoDetailExpanding(int ARecordIndex, bool& AAllow);
  virtual void DoDetailExpanded(int ARecordIndex);
  virtual void DoDetailCollapsing(int ARecordIndex, bool& AAllow);
  virtual void DoDetailCollapsed(int ARecordIndex);
  virtual bool IsIncrementalFilterMatch(int ARecordIndex);
  virtual void RecordFetched(int ARecordIndex);
  virtual bool GridModeLocate(const String& AText, bool AForward, bool AFromNext);
  virtual TObject* FindItemByID(int AID);
  // Finds the item here that has the same id as AItem, which lets an item of one controller be
  // matched with its counterpart in another: an item with id 4 there leads to the item with id 4
  // here. It depends on GetItemID being overridden, as the base gives -1 for every item.
  virtual TObject* FindItemByItemID(TObject* AItem) { return FindItemByID(GetItemID(AItem)); }
  virtual int GetCurrentRecordIndex() { return GetFocusedRecordIndex(); }
  virtual int GetEditOperations();
  virtual int GetEditState();
  virtual int GetDefaultActiveRelationIndex() { return 0; }
  virtual String GetDisplayTextByField(int ARecordIndex, TcxCustomDataField* AField);
  virtual int GetItemID(TObject* AItem) { (void)AItem; return -1; }
  virtual Variant GetKeyValue(int ARecordIndex, const std::vector<TcxCustomDataField*>& AFields);
  virtual Variant GetValueByField(int ARecordIndex, TcxCustomDataField* AField);
  // The base leaves the list as it got it, without clearing it. Pass an empty list, and read a
  // list that is still empty as "no key".
  virtual void GetKeyFields(std::vector<TcxCustomDataField*>& AList) { (void)AList; }
  virtual int GetSyncRecordIndex();
  virtual TClass GetSummaryItemClass();
  virtual TClass GetSummaryGroupItemLinkClass();
  virtual bool IsSavedFocusedRecordInvalid(int ARecordIndex);
  // The value -1 stands for nothing saved, and HasSavedFocusedRecord tests for exactly that.
  // Record 0 is a valid saved record.
  virtual void ClearSavedFocusedRecord() { FSavedFocusedRecordIndex = -1; }
  virtual void RestoreFocusedRecord();
  virtual bool SaveFocusedRecord();
  virtual bool IsProviderDataField(TcxCustomDataField* AField);
  virtual bool IsDestroying() const;
  // Without multi-selection the focused row is the selection, so the two move together.
  virtual bool IsFocusedRowSelectionMode() { return !FMultiSelect; }
  virtual bool IsKeyNavigation();
  virtual bool IsLoading() const;
  // True in provider mode, where the records come from outside, or after a change of structure. A
  // controller with only its own records and an unchanged structure has nothing to load again.
  virtual bool CanUpdateData() { return IsProviderMode() || FStructureChanged; }
  virtual bool IsProviderMode() const;
  virtual bool IsProviderAppendMode() { return false; }
  virtual void LoadStorage();
  // Needed only when both conditions hold: the controller is in grid mode, and a change of the
  // active state was put off. Outside grid mode a deferred change does not ask for it.
  virtual bool NeedsTotalUpdate() { return IsGridMode() && FActiveChangeDeferred; }
  virtual void CheckPendingUpdates() {}
  virtual void UpdateField(TcxCustomDataField* AField) { (void)AField; }
  virtual void SaveValueToSource(TcxValueDef* ADef, int ASourceRecordIndex, int ADestRecordIndex);
  virtual void RemoveNotification(TComponent* AComponent);
  virtual void RecreateStorage();
  virtual void AfterLoadStorage();
  virtual void UpdateFields();
  virtual void UpdateFocused();
  virtual void UpdateRelations(TcxCustomDataRelation* ARelation);
  virtual void StorageCleared();
  virtual void RemoveFieldReferences(TcxCustomDataField* AField);
  virtual void ResetAndRefresh();
  virtual void SummaryChanged(bool ARedrawOnly);
  virtual void ActiveChanged(bool AActive);
  virtual void DataChanged(TcxDataChange AKind, int AItemIndex, int ARecordIndex);
  // The base ignores the distance and takes the focus afresh from its source, which gives the
  // right result however far the data moved.
  virtual void DataScrolled(int ADistance) { (void)ADistance; UpdateFocused(); }
  virtual void LayoutChanged(Word AFlags);
  virtual void BeforeFocusedRowChange(int ARowIndex) { (void)ARowIndex; }
  virtual void DoValueTypeClassChanged(int AItemIndex) { (void)AItemIndex; }
  virtual void UpdateControl(TcxUpdateControlInfo* AInfo);
  // Search and filter each have their own text method, and both fall back to the display text.
  // Overriding one changes what is searched or filtered without changing what is shown.
  virtual String GetSearchDisplayText(int ARecordIndex, int AItemIndex) { return GetDisplayText(ARecordIndex, AItemIndex); }
  virtual String GetFilterDisplayText(int ARecordIndex, int AItemIndex) { return GetDisplayText(ARecordIndex, AItemIndex); }
  virtual int CompareByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
  // The tie-break for records that are equal in all sorting fields: the lower record index comes
  // first. For records 7 and 3 the result is 4, so 3 goes before 7. Without it the order of equal
  // records would depend on the sort algorithm and could change from one sort to the next.
  virtual int CompareEqualRecords(int ARecordIndex1, int ARecordIndex2) { return ARecordIndex1 - ARecordIndex2; }
  virtual int CompareRecordsByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField,
                                    TcxDataSortOrder AOrder);
  virtual Variant GetSortingValue(int ARecordIndex, TcxCustomDataField* AField);
  virtual bool NeedValueConversion(TcxCustomDataField* AField);
  virtual bool IsTextSortItem(int AItemIndex);
  virtual bool IsStringCompareField(TcxCustomDataField* AField);
  virtual bool IsSortByDisplayTextField(TcxCustomDataField* AField);
  virtual void BeginFullUpdate();
  virtual void EndFullUpdate();
  virtual int AddRecordFromReader(TcxValueDefReader* AReader);
  // Opens a change batch only, which BeginFullUpdate need not be limited to. Each BeginUpdate
  // needs an EndUpdate, and an override of one should be matched by an override of the other, or
  // the batch stays open.
  virtual void BeginUpdate() { BeginInfoUpdate(); }
  virtual void EndUpdate() { EndInfoUpdate(); }
  virtual void AddItem(TObject* AItem);
  virtual void Loaded();
  virtual void RemoveItem(TObject* AItem);
  virtual void UpdateItemIndexes();
  // The answer false means "not handled", so the action can be offered elsewhere. UpdateAction
  // follows the same rule.
  virtual bool ExecuteAction(TObject* AAction) { (void)AAction; return false; }
  virtual bool UpdateAction(TObject* AAction) { (void)AAction; return false; }
  virtual void ChangeItemForceConversion(int AItemIndex, bool Value);
  virtual void ChangeTextStored(int AItemIndex, bool Value);
  virtual void ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass Value);
  // The item at an index; the base answers the item of that item field.
  virtual TObject* GetItem(int AIndex);
  virtual int GetItemCount() const;
  // Whether the item's values are always compared as variants (the setting of its field).
  virtual bool GetItemForceConversion(int AItemIndex) { return GetItemField(AItemIndex)->ForcedConversion(); }
  virtual bool GetItemTextStored(int AItemIndex);
  // Grouping uses the plain value by default. An override can return a coarser one, and records
  // whose results are equal then fall into one group, for example all times of one day if only the
  // date is returned.
  virtual Variant GetGroupingValue(int ARecordIndex, TcxCustomDataField* AField) { return GetValueByField(ARecordIndex, AField); }
  virtual std::vector<Variant> GetGroupingValues(int ARecordIndex);
  virtual String GetDisplayText(int ARecordIndex, int AItemIndex);
  virtual int GetRecordCount() const;
  virtual Variant GetValue(int ARecordIndex, int AItemIndex);
  virtual void Refresh();
  virtual void SetDisplayText(int ARecordIndex, int AItemIndex, const String& Value);
  virtual void SetRecordCount(int Value);
  virtual void SetValue(int ARecordIndex, int AItemIndex, const Variant& Value);

  // ---- editing (virtual part)
  virtual void Append();
  virtual void Cancel();
  virtual bool CanInitEditing(int AItemIndex);
  virtual void DeleteFocused();
  virtual void DeleteSelection();
  virtual void Edit();
  // The base sets ADone to false itself, so the caller need not initialise it and learns that no
  // control has taken the focus.
  virtual void FocusControl(int AItemIndex, bool& ADone) { (void)AItemIndex; ADone = false; }
  virtual Variant GetEditValue(int AItemIndex, int AValueSource);
  // The base answers text for every item, so edits are exchanged as text unless an override picks
  // evsValue or evsKey. The answer has to fit the AValueSource passed to GetEditValue and
  // SetEditValue.
  virtual int GetItemValueSource(int AItemIndex) { (void)AItemIndex; return evsText; }
  virtual void Insert();
  virtual void Post();
  virtual void PostEditingData();
  virtual void RefreshExternalData() {}
  virtual bool SetEditValue(int AItemIndex, const Variant& AValue, int AValueSource);
  virtual void UpdateData() {}
  virtual int GetEditingRecordIndex();
  virtual int GetNewItemRecordIndex();

  // ---- master-detail (virtual part)
  virtual TcxCustomDataController* GetMasterDataController();
  virtual int GetMasterRecordIndex() { return FMasterRecordIndex; }
  virtual TcxCustomDataRelation* GetMasterRelation() { return FMasterRelation; }
  // Being a detail depends on the relation alone. The master record index is kept separately and
  // can still be -1.
  virtual bool IsDetailMode() { return FMasterRelation != nullptr; }
  virtual TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex);
  virtual TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject);
  virtual void ClearRelationDetails(TObject* AItem);
  virtual void SetMasterRelation(TcxCustomDataRelation* ARelation, int AMasterRecordIndex);

  virtual void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc);
  virtual void BeforeViewShow() {}
  virtual void ViewFocused() {}
  virtual bool HasSavedFocusedRecord() { return FSavedFocusedRecordIndex != -1; }
  virtual bool IsSavedFocusedRow(int ARowIndex);
  virtual Variant GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField) { return GetValueByField(ARecordIndex, AField); }
  virtual String GetItemCaption(TObject* AItem) { (void)AItem; return String(); }
  virtual String GetFilterFieldName(TObject* AItem) { return GetItemCaption(AItem); }
  virtual int FindRecordIndexByText(int AStartRecordIndex, int AItemIndex, const String& AText,
                                    bool APartialCompare, bool ACircular, bool AForward);
  virtual String GetIncrementalFilterText() { return FIncrementalFilterText; }
  virtual bool IsIncrementalFiltering();
  virtual void ResetIncrementalFilter();
  virtual int ChangeIncrementalFilterText(int AItemIndex, const String& AText);
  // The base ignores the default it is given and answers false. An override has to take
  // ASortByDisplayTextDefault into account itself if the controller-wide setting is to count.
  virtual bool GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayTextDefault) {
    (void)AItemIndex; (void)ASortByDisplayTextDefault; return false;
  }

  // ---- selection (virtual part)
  virtual void ChangeRowSelection(int ARowIndex, bool ASelection);
  virtual void ClearSelectionAnchor();
  // By default the index itself identifies the selected entry, so index 4 gives the value 4. Such
  // a value does not follow a record that moves to another place; an override can supply something
  // lasting, such as a key.
  virtual Variant GetSelectionValue(int AIndex) { return Variant(AIndex); }
  virtual int GetSelectedRowIndex(int Index);
  virtual int GetSelectionAnchorRowIndex();
  virtual bool HasSelectionAnchor();
  virtual void SelectAll();
  virtual void SelectFromAnchor(int ARowIndex, bool AKeepSelection);
  virtual void SetSelectionAnchor(int ARowIndex);
  virtual void SelectFocusedRow();

  // ---- non-virtual interface
  TcxValueTypeClass GetItemValueTypeClass(int AItemIndex);
  void CheckItemRange(int AItemIndex) const;
  void CheckRecordRange(int ARecordIndex);
  void CheckRange(int ARecordIndex, int AItemIndex);
  int AppendRecord();
  int InsertRecord(int ARecordIndex);
  void DeleteRecord(int ARecordIndex);
  int GetFilteredRecordCount() const;
  // Goes from a position in the filtered list to a record index, and GetFilteredIndexByRecordIndex
  // goes back. If records 1 and 3 out of 0 to 4 are filtered out and nothing is sorted, the list
  // is 0, 2, 4: position 1 is record 2, and the count is 3.
  int GetFilteredRecordIndex(int Index) const;
  int GetFilteredIndexByRecordIndex(int ARecordIndex) const;
  Variant GetStoredValue(int ARecordIndex, TcxCustomDataField* AField);
  String GetStoredDisplayText(int ARecordIndex, TcxCustomDataField* AField);
  void SetStoredValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  int CompareStoredValues(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField);
  Variant GetRowValue(const TcxRowInfo& ARowInfo, int AItemIndex);
  String GetRowDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex);
  bool IsGridMode();
  TcxExternalRecordSource* GetExternalRecordSource() const;
  void SetExternalRecordSource(TcxExternalRecordSource* Value);
  void BeginLocate();
  void EndLocate();
  void ApplyActiveState(bool AActive);
  void RefreshData(bool AActive);
  void CheckGridModeChange();
  void SetFilter(TcxDataFilterCriteria* Value);
  void SetSummary(TcxDataSummary* Value);
  TcxCustomDataRelationList* GetRelations();
  // Counted, so locks may nest: after two locks and one unlock the count is 1 and IsNotifyLocked
  // is still true. Pair the calls on every way out of the block, or notifications stay blocked.
  void LockNotify() { ++FNotifyLock; }
  void UnlockNotify() { --FNotifyLock; }
  bool IsNotifyLocked() const { return FNotifyLock > 0; }
  int GetLockCount() const;
  void CheckNewItemRecord(int ARecordIndex);
  void CheckRecordsState(int ARecordIndex);
  TcxDataControllerOptions Options() const { return FOptions; }
  void SetOptions(TcxDataControllerOptions Value);

  // ---- change batches and reports
  void BeginInfoUpdate();
  // Closes the batch opened by BeginInfoUpdate. The controller may be destroyed by a handler that
  // is told about the changes, so code that goes on using it afterwards needs a listener link.
  void EndInfoUpdate();
  // Takes the dcc flags, joined with OR. Several calls within one batch add up to one set of
  // flags, so the order of the calls is lost and a flag set twice is reported once.
  void Change(Word AChanges);
  void CheckChange();
  void ResetDataChangeInfo();
  // Sets the merged data change that the next data report carries.
  void SetDataChangeInfo(TcxDataChange AKind, int AItemIndex, int ARecordIndex);
  bool HasDataChangedHandlers() const;
  void FireDataChanged();
  // Registers a listener; the token removes it again.
  int AddDataChangedListener(const TNotifyEvent& AHandler);
  void RemoveDataChangedListener(int AToken);
  // Take the link before the call that may destroy the controller, check its DataController
  // afterwards, and give it back with FreeListenerLink in either case.
  static TcxDataListenerLink* CreateListenerLink(TcxCustomDataController* ADataController);
  // The pointer is passed by reference, so the function can change the caller's own variable and
  // not just a copy of it.
  static void FreeListenerLink(TcxDataListenerLink*& ALink);
  // The flags collected and not yet reported. Read them before the batch ends.
  Word PendingChanges() const { return FChanges; }

  // ---- editing, focus, navigation and selection
  bool IsEditing();
  void SetNewItemRowFocused(bool Value);
  bool GetNewItemRowFocused();
  void SetUseNewItemRowForEditing(bool Value);
  // The grid's name for the same switch (it shows the new-item row).
  void SetNewItemRowShown(bool Value) { SetUseNewItemRowForEditing(Value); }
  bool UseNewItemRowForEditing() const { return FUseNewItemRowForEditing; }
  bool IsNewItemRowActive();
  bool IsNewItemRecord(int ARecordIndex);
  void ResetNewItemRowFocused();
  // Frees the internal record behind the new-item row (a new one is made on next use).
  void ClearNewItemRecord();
  int GetFocusedRowIndex() const;
  int GetFocusedRecordIndex() const;
  bool ChangeFocusedRowIndex(int ARowIndex);
  bool ChangeFocusedRecordIndex(int ARecordIndex);
  void GotoFirst();
  void GotoLast();
  void GotoNext();
  void GotoPrev();
  void MoveBy(int ADistance);
  void Scroll(int ADistance);
  bool IsBOF();
  bool IsEOF();
  void CorrectFocusAfterDelete();
  int GetRowCount() const;
  int GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible);
  TcxRowInfo GetRowInfo(int ARowIndex) const;
  int GetLastRowRecordIndex() const;
  void SaveBookmark();
  void GotoBookmark();
  void ClearBookmark();
  int SavedFocusedRecordIndex() const { return FSavedFocusedRecordIndex; }
  void SetMultiSelect(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  int GetSelectedCount();
  bool IsRowSelected(int ARowIndex);
  void SelectRows(int AStartRowIndex, int AEndRowIndex);
  void SyncSelected();
  void ClearSelection();
  void SetFocusedSelected(bool Value);
  void UpdatePrevSelection();
  void ChangeSorting(int AItemIndex, TcxDataSortOrder AValue);
  void ClearSorting(bool AKeepGroupedItems);
  TcxDataSortOrder GetItemSortOrder(int AItemIndex);
  int GetItemSortingIndex(int AItemIndex);
  // Another name for GetItemSortingIndex, with the same result.
  int GetItemSortIndex(int AItemIndex) { return GetItemSortingIndex(AItemIndex); }
  void ChangeSortIndex(int AItemIndex, int AIndex);
  void SetSortingChanged() { FSortingChanged = true; }
  void SetGroupingChanged() { FGroupingChanged = true; }
  bool SortingChanged() const { return FSortingChanged; }
  bool GroupingChanged() const { return FGroupingChanged; }
  bool RecordsLoaded() const { return FRecordsLoaded; }
  // The three marks are set one by one but cleared together. Whoever acts on them has to look at
  // all three before calling this, or a change that was noted meanwhile is lost.
  void ClearChangedMarks() { FSortingChanged = FGroupingChanged = FRecordsLoaded = false; }
  bool Reloading() const { return FReloading; }
  bool DisplayTextSortOff() const { return FDisplayTextSortOff; }
  void SetDisplayTextSortOff(bool Value) { FDisplayTextSortOff = Value; }

  // ---- incremental search and locate
  bool UpdateIncrementalFilterText(const String& AText);
  int FindGroupRecord(int AProbeRecordIndex, int AFieldCount);
  int FindRecordByFields(int AProbeRecordIndex, const std::vector<TcxCustomDataField*>& AFields);
  TcxCustomDataField* SearchField() const { return FSearchField; }
  // This setter and the two below it only store the state and start no search. The search object
  // finds and focuses the record, so calling them alone leaves the focus where it was.
  void SetSearchField(TcxCustomDataField* Value) { FSearchField = Value; }
  bool Searching() const { return FSearching; }
  void SetSearching(bool Value) { FSearching = Value; }
  const String& SearchText() const { return FSearchText; }
  void SetSearchText(const String& Value) { FSearchText = Value; }
  TcxCustomDataField* IncrementalFilterField() const { return FIncrementalFilterField; }

  // ---- master-detail
  void SetMasterMode(TcxCustomDataRelation* ARelation, bool AIsPattern);
  void SetPatternMode(bool Value);
  int GetDetailMode();
  // Of the numbers that GetDetailMode returns, 1 is the pattern mode. Changing its numbering means
  // changing this test as well.
  bool IsPattern() { return GetDetailMode() == 1; }
  TcxCustomDataController* GetPatternDataController();
  TcxCustomDataController* GetRootDataController();
  int GetDetailActiveRelationIndex(int ARecordIndex);
  void ChangeDetailActiveRelationIndex(int ARecordIndex, int ARelationIndex);
  bool GetDetailExpanding(int ARecordIndex);
  bool ChangeDetailExpanding(int ARecordIndex, bool AExpanded);
  bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex);
  void ResetDetailHasChildren();
  TObject* GetDetailLinkObject(int ARecordIndex, int ARelationIndex);
  TcxCustomDataController* GetDetailDataController(int ARecordIndex, int ARelationIndex);
  bool IsDetailDataControllerExist(int ARecordIndex, int ARelationIndex);
  // In spite of its name this asks whether a detail controller exists, not whether the slot holds
  // a link object.
  bool HasDetailLinkObject(int ARecordIndex, int ARelationIndex) { return IsDetailDataControllerExist(ARecordIndex, ARelationIndex); }
  void ClearDetailLinkObject(int ARecordIndex, int ARelationIndex);
  void ClearDetails();
  void CollapseDetails();
  void ForEachDetail(TcxCustomDataRelation* ARelation, const TcxDataControllerEachDetailProc& AProc);
  void UnlinkRelationDetails(TcxCustomDataRelation* ARelation);
  void BeginKeepState();
  void EndKeepState();
  bool CreatingDetail() const { return FCreatingDetail; }
  void SetAfterSummaryPending(bool Value) { FAfterSummaryPending = Value; }

  // ---- owned parts
  TcxDataStorage* DataStorage() const { return FDataStorage.get(); }
  // These accessors hand out plain pointers to parts that the controller owns. They must not be
  // deleted or kept beyond the controller's life.
  TcxCustomDataFieldList* Fields() const { return FFields.get(); }
  TcxDataFilterCriteria* Filter() const { return FFilter.get(); }
  TcxDataSummary* Summary() const { return FSummary.get(); }
  TcxCustomDataProvider* Provider() const { return FProvider.get(); }
  TcxCustomDataControllerInfo* DataControllerInfo() const { return FDataControllerInfo.get(); }
  TcxDataControllerGroups* Groups() const { return FGroups.get(); }
  TcxDataControllerSearch* Search() const { return FSearch.get(); }
  TComponent* Notifier() const;
  TcxCustomDataField* GetItemField(int AItemIndex) const;
  TcxCustomDataField* HandleField() const { return FHandleField; }

  // ---- events
  TcxDataControllerEvent OnAfterCancel, OnAfterDelete, OnAfterInsert, OnAfterPost;
  // An unassigned event is an empty std::function, and calling it raises std::bad_function_call,
  // so each call has to be guarded by a test.
  TcxDataControllerEvent OnBeforeCancel, OnBeforeInsert, OnBeforePost;
  TcxDataControllerRecordEvent OnBeforeDelete, OnNewRecord;
  // The handler gives its result through the last argument and not as a return value. The sign
  // counts: negative puts the first record before the second, and 0 means equal.
  TcxDataControllerCompareEvent OnCompare;
  TNotifyEvent OnDataChanged, OnGroupingChanged, OnSortingChanged;
  TcxDataRecordChangedEvent OnRecordChanged;
  TcxDataControllerRecordEvent OnDetailCollapsed, OnDetailExpanded;
  TcxDataDetailExpandingEvent OnDetailCollapsing, OnDetailExpanding;
  std::function<void(TcxUpdateControlInfo* AInfo)> OnUpdateControl;

protected:
  // Factories of the owned parts (the original's class references).
  virtual TcxCustomDataField* CreateField();
  // The factories that return a unique_ptr pass ownership to the matching member. They are virtual
  // so that a derived controller can supply its own types, which works only because they are
  // called after construction has finished.
  virtual std::unique_ptr<TcxCustomDataProvider> CreateDataProvider();
  virtual std::unique_ptr<TcxDataSelection> CreateDataSelection();
  virtual std::unique_ptr<TcxDataFilterCriteria> CreateFilterCriteria();
  virtual std::unique_ptr<TcxDataSummary> CreateSummary();
  // Returns a raw pointer, unlike the factories above, because the relation list keeps the
  // relation and owns it.
  virtual TcxCustomDataRelation* CreateRelation(TcxCustomDataRelationList* AList, TObject* AItem);

  void ReportChanges();
  void NotifyDataChanged();
  void NotifyFocusedChanged();
  void NotifySelectionChanged();
  void SendUpdateInfo(TcxUpdateControlInfo* AInfo);

private:
  // These five classes can change the private members directly. When a rule about one of those
  // members changes, check their code as well as the controller's own methods.
  friend class TcxCustomDataControllerInfo;
  friend class TcxCustomDataProvider;
  friend class TcxDataSelection;
  friend class TcxCustomDataRelationList;
  friend class TcxDataControllerSearch;

  void FullLoad();
  void ClearListenerLinks();
  bool IsMergedRecord(int ARecordIndex);

  bool FActive = false;
  bool FAfterSummaryPending = false;
  int FSavedFocusedRecordIndex = -1;
  bool FDataChangedPending = false;
  int FNotifyLock = 0;
  Word FChanges = 0;
  bool FCreatingDetail = false;
  struct TListener {
    int Token;
    TNotifyEvent Handler;
  };
  std::vector<TListener> FDataChangedListeners;
  // Numbering starts at 1, so 0 can stand for "no listener" in the code that keeps a token.
  int FNextListenerToken = 1;
  // Members are destroyed in reverse order of declaration, so the store outlives the fields,
  // filter, provider and controller info declared after it, unless the destructor lets go of them
  // earlier. Keep it ahead of them, since they refer to its records and definitions.
  std::unique_ptr<TcxDataStorage> FDataStorage;
  bool FDestroying = false;
  bool FGroupingChanged = false;
  bool FRecordsLoaded = false;
  std::unique_ptr<TcxDataControllerGroups> FGroups;
  std::unique_ptr<TcxCustomDataFieldList> FFields;
  std::unique_ptr<TcxDataFilterCriteria> FFilter;
  bool FFocusedSelected = true;
  TcxCustomDataField* FIncrementalFilterField = nullptr;
  String FIncrementalFilterText;
  TcxCustomDataField* FSearchField = nullptr;
  bool FSearching = false;
  String FSearchText;
  bool FReloading = false;
  bool FInSortingEvent = false;
  bool FDisplayTextSortOff = false;
  bool FIsPattern = false;
  bool FPatternRequested = false;
  bool FAppendingFromProvider = false;
  // The links are shared with the code that asked for them. They have to be emptied when the
  // controller goes, because that is how their holders learn of it.
  std::vector<TcxDataListenerLink*> FListenerLinks;
  int FLocateCount = 0;
  // Internal records have negative indexes, so 0 means that the new-item record has not been made
  // yet.
  int FNewItemRecordIndex = 0;
  bool FNewItemRowFocused = false;
  int FMasterRecordIndex = -1;
  TcxCustomDataRelation* FMasterRelation = nullptr;
  bool FMultiSelect = false;
  std::unique_ptr<TcxDataControllerNotifier> FNotifier;
  TcxDataControllerOptions FOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
  TComponent* FOwner;
  int FPrevSelectionCount = 0;
  int FPrevSelectedRowIndex = -1;
  std::unique_ptr<TcxCustomDataProvider> FProvider;
  TcxCustomDataField* FHandleField = nullptr;
  bool FInDetailRetry = false;
  std::unique_ptr<TcxCustomDataRelationList> FRelations;
  std::unique_ptr<TcxSaveObject> FSaveObject;
  int FSaveObjectLockCount = 0;
  std::unique_ptr<TcxDataControllerSearch> FSearch;
  bool FSortingChanged = false;
  bool FActiveChangeDeferred = false;
  bool FStructureChanged = false;
  std::unique_ptr<TcxDataSummary> FSummary;
  bool FInActiveChange = false;
  bool FUseNewItemRowForEditing = false;
  std::unique_ptr<TcxCustomDataControllerInfo> FDataControllerInfo;
  // The start values, a total change with both indexes at -1, mean that nothing narrower is known.
  // A report made with them lets the receiver refresh everything, which costs time but misses no
  // change.
  TcxDataChange FDataChangeKind = dcTotal;
  int FDataChangeItemIndex = -1;
  int FDataChangeRecordIndex = -1;
};
