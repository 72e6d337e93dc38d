/*
 * Implements a lookup combo box whose drop-down list is a grid over a dataset, matching the edited
 * key to a row and that row to display text. The list is set up either by hand, through a list
 * source, key fields and columns, or by a lookup field of the edited dataset, which then locks
 * those properties. Changed is the hub: it reapplies grid mode, binds or unbinds the lookup field
 * and makes sure its result column exists. Outside grid mode records are found through the data
 * controller; in grid mode the dataset itself is searched and key texts are cached. Searches that
 * move the list's position run between BeginListLocate and EndListLocate.
 */
#include "suite/editors-extra/cxDBLookupComboBox.h"

#include "suite/editors/cxEditPublished.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxTryFinally.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxDBEdit.h"
#include "suite/editors-extra/cxDBLookupGrid.h"
#include "suite/foundation/cxContainer.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
TRAVEL_IMPLEMENT_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)

// ---------------------------------------------------------------------------------------------
// TcxCustomDBLookupEditLookupData

void TcxCustomDBLookupEditLookupData::SetCurrentItemKeyFromRecord(int ARecordIndex) {
  auto* P = static_cast<TcxCustomDBLookupEditProperties*>(Properties());
  TcxDBDataController* DC = P != nullptr ? P->ListDBDataController() : nullptr;
  // An index of -1 or a missing controller stores a Null key, so the key and its record index are
  // cleared together.
  if (ARecordIndex != -1 && DC != nullptr) StoreKey(DC->GetRecordKeyValues(ARecordIndex), ARecordIndex);
  else StoreKey(Null(), -1);
}

// Moves the list's focus to the record that holds the current key. A variant or database error
// ends the attempt quietly, and the locate bracket is closed in either case.
void TcxCustomDBLookupEditLookupData::SyncListFocus() {
  auto* P = static_cast<TcxCustomDBLookupEditProperties*>(Properties());
  TcxDBDataController* DC = P != nullptr ? P->ListDBDataController() : nullptr;
  if (DC == nullptr) return;
  P->BeginListLocate();
  cxTryFinally([&] {
    try {
      // A Null key skips the search. When nothing is found, the list keeps its focused record but
      // the item index becomes -1.
      const int R = GetCurrentItemKey().IsNull() ? -1 : DC->FindRecordIndexByKey(GetCurrentItemKey());
      if (R != -1) DC->ChangeFocusedRecordIndex(R);
      SetCurrentItemKeyIndex(R);
    } catch (const EVariantError&) {
    } catch (const EDatabaseError&) {
    }
  }, [&] { P->EndListLocate(); });
}

// ---------------------------------------------------------------------------------------------
// TcxCustomDBLookupEditProperties

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() {
  // The field may outlive these properties, so it is unsubscribed before the watch that holds the
  // callback goes away.
  if (FLookupFieldWatch && FLookupField) FLookupFieldWatch->RemoveSender(FLookupField);
  FLookupField = nullptr;
}

TClass TcxCustomDBLookupEditProperties::GetEditClass() { return TcxCustomDBLookupEdit::StaticClass(); }

// ---------------------------------------------------------------------------------------------
// TcxLookupComboBoxProperties

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner), FGrid(std::make_unique<TcxLookupDBGrid>()) {
  FGrid->PopupControl = true;
  FGrid->SetBorderStyle(cxcbsNone);
  FGrid->Options()->OnChanged = [this](TObject*) { OptionsChanged(); };
  // The token is kept because the destructor needs it to remove this listener, which captures
  // this.
  FDataChangedToken = FGrid->DataController()->AddDataChangedListener([this](TObject* S) { ListDataChanged(S); });
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  // The data controller is reached through the grid, so the listener has to be removed before the
  // grid is released. A token of -1 means none was registered.
  if (FDataChangedToken != -1) FGrid->DataController()->RemoveDataChangedListener(FDataChangedToken);
  FGrid.reset();
}

TClass TcxLookupComboBoxProperties::GetEditClass() { return TcxLookupComboBox::StaticClass(); }

// Copies the settings in one update. A source of another class is left entirely to the inherited
// Assign.
void TcxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
  if (S == nullptr) {
    TcxCustomDBLookupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  cxTryFinally([&] {
    SetGridMode(S->GridMode());
    FGrid->Options()->Assign(S->FGrid->Options());
    // While a lookup field defines the list, setting the source or the keys would raise an error,
    // so they are copied only without one. A source object that is itself defined by a lookup
    // field reports a null ListSource, so its internal data source is never shared.
    if (LookupField() == nullptr) {
      SetListSource(S->ListSource());
      SetListColumns(S->ListColumns());
      SetKeyFieldNames(S->KeyFieldNames());
    }
    SetOnSortingChanged(S->OnSortingChanged());
    TcxCustomLookupEditProperties::Assign(Source);
    // With a lookup field only the columns are taken over. SetListColumns puts the field's result
    // column back if the copied set lacks it.
    if (LookupField() != nullptr) SetListColumns(S->ListColumns());
  }, [&] { EndUpdate(); });
}

TcxCustomLookupGrid* TcxLookupComboBoxProperties::GetLookupGrid() { return FGrid.get(); }
TcxCustomDataController* TcxLookupComboBoxProperties::GetListDataController() { return FGrid->DataController(); }
TcxDBDataController* TcxLookupComboBoxProperties::GetListDBDataController() const { return FGrid->DBDataController(); }
int TcxLookupComboBoxProperties::GetListColumnCount() { return FGrid->ColumnCount(); }

// Sums the column widths alone: columns of 100 and 60 give 160, and no columns give 0. Borders and
// scroll bars are not counted.
int TcxLookupComboBoxProperties::GetListPreferredWidth() {
  int W = 0;
  for (int I = 0; I < FGrid->ColumnCount(); ++I) W += FGrid->Column(I)->Width();
  return W;
}

int TcxLookupComboBoxProperties::AdjustListHeight(int AHeight) { return FGrid->FitHeight(AHeight); }
int TcxLookupComboBoxProperties::GetListHeightForRows(int ARowCount) { return FGrid->HeightForRows(ARowCount); }
bool TcxLookupComboBoxProperties::IsListRowAtPoint(TPoint P) { return FGrid->IsRowAtPoint(P); }

void TcxLookupComboBoxProperties::SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocusedRowChanged,
                                                std::function<void(TObject*, bool)> ACloseUp) {
  FGrid->OnClick = std::move(AClick);
  FGrid->OnFocusedRowChanged = std::move(AFocusedRowChanged);
  FGrid->OnCloseUp = std::move(ACloseUp);
}

void TcxLookupComboBoxProperties::SetListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  // The list looks like the rest of the editor's drop-down.
  FGrid->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FGrid->SetColor(AColor);
  // A null font leaves the grid's present font in place.
  if (AFont != nullptr) FGrid->Font()->Assign(AFont);
}

void TcxLookupComboBoxProperties::LockListMouseMove() { FGrid->PopupMouseMoveLocked = true; }
void TcxLookupComboBoxProperties::MakeListFocusedRowVisible() { FGrid->MakeFocusedRowVisible(); }

// Undoes LockListMouseMove, and also releases the mouse if the grid still holds it, so that later
// mouse input does not keep going to the list.
void TcxLookupComboBoxProperties::UnlockListMouse() {
  if (FGrid->MouseCapture()) FGrid->SetMouseCapture(false);
  FGrid->PopupMouseMoveLocked = false;
}

// The grid belongs to these properties and not to the window that shows it, so it is taken out of
// its parent while remaining alive for the next use.
void TcxLookupComboBoxProperties::DetachList() {
  if (FGrid->Parent() != nullptr) FGrid->SetParent(nullptr);
}

void TcxLookupComboBoxProperties::BeginListColumnsUpdate() { FGrid->BeginUpdate(); }
void TcxLookupComboBoxProperties::EndListColumnsUpdate() { FGrid->EndUpdate(); }
void TcxLookupComboBoxProperties::SetListColumnsByFieldNames(const String& AFieldNames) {
  FGrid->CreateColumnsByFieldNames(AFieldNames);
}

TField* TcxLookupComboBoxProperties::GetListColumnField(int AIndex) {
  // An index outside the columns, including the -1 of a failed search, gives a null field rather
  // than an access past the end.
  return AIndex >= 0 && AIndex < FGrid->ColumnCount() ? FGrid->DBColumn(AIndex)->Field() : nullptr;
}

String TcxLookupComboBoxProperties::GetListColumnFieldName(int AIndex) {
  return AIndex >= 0 && AIndex < FGrid->ColumnCount() ? FGrid->DBColumn(AIndex)->FieldName() : String();
}

int TcxLookupComboBoxProperties::GetListColumnIndexByFieldName(const String& AFieldName) {
  return FGrid->ColumnIndexByFieldName(AFieldName);
}

// Finds the text to show for a key. In grid mode it looks in the cache and then in the dataset;
// otherwise it asks the data controller for the record. The text stays empty when the key is not
// found.
void TcxCustomDBLookupEditProperties::GetKeyDisplayText(const Variant& AKey, String& AText) {
  AText.clear();
  const int L = GetListIndex();
  TcxDBDataController* DC = ListDBDataController();
  // Without a list column, a controller, a usable key or key field names there is nothing to
  // search, and the text stays empty.
  if (L == -1 || DC == nullptr || AKey.IsNull() || AKey.IsEmpty() || KeyFieldNames().empty()) return;
  if (FGridMode && FTextCache) {
    auto& Cache = *FTextCache;
    // The cache is sorted by key, so one binary search finds either the entry or the place for a
    // new one. With keys 10, 20 and 40, a search for 30 stops at 40; the keys differ, so 30 will
    // be inserted before it.
    auto It = std::lower_bound(Cache.begin(), Cache.end(), AKey,
                               [](const auto& E, const Variant& K) { return cxVarCompare(E.first, K) < 0; });
    if (It != Cache.end() && cxVarCompare(It->first, AKey) == 0) {
      AText = It->second;
      return;
    }
    TDataSource* S = DC->GetDataSource();
    TDataSet* DS = S != nullptr ? S->DataSet() : nullptr;
    TField* F = GetListField();
    // Locate moves the dataset's current record, so the search is bracketed and the bracket is
    // closed even after an error.
    BeginListLocate();
    cxTryFinally([&] {
      try {
        if (DS != nullptr && DS->Active() && F != nullptr && DS->Locate(KeyFieldNames(), AKey, TLocateOptions()))
          AText = F->AsString();
      } catch (const EVariantError&) {
      } catch (const EDatabaseError&) {
      }
    }, [&] { EndListLocate(); });
    // A failed search is stored too, as an empty text, so the same key is not located again until
    // RefreshGridMode empties the cache. The position found above is reused here, which requires
    // the cache to stay unchanged during the locate.
    Cache.insert(It, {AKey, AText});
    return;
  }
  try {
    const int R = DC->FindRecordIndexByKey(AKey);
    if (R != -1) AText = DC->GetDisplayText(R, L);
  } catch (const EVariantError&) {
  }
}

// The shape of a null key follows the number of key fields: "A;B" gives an array of two Nulls,
// while one name or none gives a plain Null.
void TcxCustomDBLookupEditProperties::GetNullKey(Variant& AKey) {
  const int N = GetFieldNamesCount(KeyFieldNames());
  if (N > 1) {
    std::vector<Variant> Nulls(size_t(N), Null());
    AKey = VarArrayOf(Nulls);
  } else
    AKey = Null();
}

// Only an edited field of the lookup kind is handled here; for the others the inherited answer
// stands.
int TcxCustomDBLookupEditProperties::UsesDisplayFormatting(bool AEditFocused) {
  TField* F = DataField();
  if (F != nullptr && F->FieldKind() == fkLookup) return AEditFocused ? 2 : 1;
  return TcxCustomLookupEditProperties::UsesDisplayFormatting(AEditFocused);
}

// The displayed text comes from the list field, so that field's alignment is used and not the
// edited field's.
TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  if (TField* F = GetListField()) return F->Alignment();
  return TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

int TcxCustomDBLookupEditProperties::GetDefaultMaxLength() {
  if (TField* F = GetListField()) return F->Size();
  return TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

TField* TcxCustomDBLookupEditProperties::GetListField() {
  const int L = GetListIndex();
  return L == -1 ? nullptr : GetListColumnField(L);
}

// Tells whether the displayed column is the key itself. The fields are compared as objects, so the
// answer needs an assigned dataset, and a key of several fields never qualifies.
bool TcxCustomDBLookupEditProperties::IsKeyListField() {
  const String Keys = KeyFieldNames();
  if (Keys.empty() || IsMultipleFieldNames(Keys)) return false;
  TDataSource* Source = ListDBDataController() != nullptr ? ListDBDataController()->GetDataSource() : nullptr;
  TDataSet* DS = Source != nullptr ? Source->DataSet() : nullptr;
  if (DS == nullptr) return false;
  TField* List = GetListField();
  return List != nullptr && DS->FindField(Keys) == List;
}

String TcxCustomDBLookupEditProperties::KeyFieldNames() const {
  return ListDBDataController() != nullptr ? ListDBDataController()->KeyFieldNames() : String();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value) {
  // The check comes before the comparison, so even assigning the present value raises an error
  // while a lookup field defines the list.
  CheckNotDefinedByLookup();
  if (Value == KeyFieldNames()) return;
  if (ListDBDataController() == nullptr) return;
  ListDBDataController()->SetKeyFieldNames(Value);
  Changed();
}

// Builds the names from the present columns, such as "Name;City"; they are not stored separately.
String TcxCustomDBLookupEditProperties::ListFieldNames() {
  String Result;
  for (int I = 0; I < GetListColumnCount(); ++I) {
    if (I > 0) Result += ";";
    Result += GetListColumnFieldName(I);
  }
  return Result;
}

// Rebuilds the columns from the names. The lookup field's result column is restored before the
// list index is fitted, because it adds to the column count.
void TcxCustomDBLookupEditProperties::SetListFieldNames(const String& Value) {
  const String Old = ListFieldNames();
  BeginListColumnsUpdate();
  cxTryFinally([&] {
    SetListColumnsByFieldNames(Value);
    EnsureListFieldColumn();
    BoundListFieldIndex();
  }, [&] { EndListColumnsUpdate(); });
  // Compares the resulting names and not the assigned text, so a value that ends in the same
  // columns raises no change.
  if (ListFieldNames() != Old) Changed();
}

TDataSource* TcxCustomDBLookupEditProperties::ListSource() const {
  // Under a lookup field the controller holds the internal data source, which is hidden from
  // callers by returning null.
  return FLookupField != nullptr || ListDBDataController() == nullptr ? nullptr : ListDBDataController()->GetDataSource();
}

void TcxCustomDBLookupEditProperties::SetListSource(TDataSource* Value) {
  CheckNotDefinedByLookup();
  if (Value == ListSource()) return;
  // The source is checked before it is handed over, so a refused one leaves the previous source in
  // place.
  if (Value != nullptr) CheckCircularLinks(Value);
  if (ListDBDataController() == nullptr) return;
  ListDBDataController()->SetDataSource(Value);
  Changed();
}

// Pulls a too large index back to the last column: index 3 with 2 columns becomes 1. Without
// columns it becomes 0.
void TcxCustomDBLookupEditProperties::BoundListFieldIndex() {
  const int Count = GetListColumnCount();
  if (FListFieldIndex >= Count) FListFieldIndex = std::max(0, Count - 1);
}

TcxLookupGridOptions* TcxLookupComboBoxProperties::ListOptions() const { return FGrid->Options(); }
void TcxLookupComboBoxProperties::SetListOptions(TcxLookupGridOptions* Value) { FGrid->Options()->Assign(Value); }

// ---- grid mode

void TcxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (Value == FGridMode) return;
  FGridMode = Value;
  // The cache exists only in grid mode, and switching the mode off drops its texts.
  if (Value) FTextCache = std::make_unique<std::vector<std::pair<Variant, String>>>();
  else FTextCache.reset();
  // Changed passes the new mode on to the data controller through RefreshGridMode.
  Changed();
}

// Runs on each outermost Changed. The cached texts are dropped because a new source, key or column
// may make them wrong.
void TcxCustomDBLookupEditProperties::RefreshGridMode() {
  if (FTextCache) FTextCache->clear();
  if (ListDBDataController() != nullptr) ListDBDataController()->DataModeController()->SetGridMode(FGridMode);
}

// Asks the controller for the mode it is really in; FGridMode is only the mode requested here and
// takes effect through RefreshGridMode.
bool TcxCustomDBLookupEditProperties::IsListGridMode() {
  return ListDBDataController() != nullptr && ListDBDataController()->IsGridMode();
}

// Grid mode switches incremental filtering off whatever the stored setting says, and the setting
// applies again once grid mode ends.
bool TcxCustomDBLookupEditProperties::GetIncrementalFiltering() {
  return !FGridMode && TcxCustomLookupEditProperties::GetIncrementalFiltering();
}

int TcxCustomDBLookupEditProperties::FindRecordByText(int AItemIndex, const String& AText, bool APartial) {
  // Outside grid mode the inherited search does the work; below, the dataset is searched instead.
  if (!FGridMode) return TcxCustomLookupEditProperties::FindRecordByText(AItemIndex, AText, APartial);
  TcxDBDataController* DC = ListDBDataController();
  TDataSource* S = DC != nullptr ? DC->GetDataSource() : nullptr;
  TDataSet* DS = S != nullptr ? S->DataSet() : nullptr;
  int Result = -1;
  BeginListLocate();
  cxTryFinally([&] {
    try {
      // This return leaves only the inner function: the bracket is still closed and the result
      // stays -1.
      if (DS == nullptr || !DS->Active() || AItemIndex < 0 || AItemIndex >= GetListColumnCount()) return;
      TLocateOptions Options;
      Options.Include(loCaseInsensitive);
      // With a partial match, "Mos" finds a record with "Moscow"; case is ignored in both kinds of
      // search.
      if (APartial) Options.Include(loPartialKey);
      if (DS->Locate(GetListColumnFieldName(AItemIndex), Variant(AText), Options)) {
        // Locate has moved only the dataset. The controller must take over the new position first,
        // or its focused index would still be that of the earlier record.
        DC->UpdateFocused();
        Result = DC->GetFocusedRecordIndex();
      }
    } catch (const EVariantError&) {
    } catch (const EDatabaseError&) {
    }
  }, [&] { EndListLocate(); });
  return Result;
}

// Brackets may nest, hence a depth and not a flag. Only those opened while the list is in grid
// mode are counted.
void TcxCustomDBLookupEditProperties::BeginListLocate() {
  TcxCustomLookupEditProperties::BeginListLocate();
  if (IsListGridMode()) ++FGridModeLocateDepth;
}

void TcxCustomDBLookupEditProperties::EndListLocate() {
  // The test keeps the depth from going below zero when the matching Begin ran outside grid mode
  // and was not counted.
  if (FGridModeLocateDepth > 0) --FGridModeLocateDepth;
  TcxCustomLookupEditProperties::EndListLocate();
}

// ---- the list defined by a lookup field of the edited data set

TField* TcxCustomDBLookupEditProperties::DataField() {
  // A provider that is missing or not bound to a database field gives null, which the callers take
  // as no edited field.
  auto* P = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(GetDefaultValuesProvider());
  return P != nullptr ? P->Field() : nullptr;
}

// Binding uses setters that call Changed themselves. FBinding sends those nested calls straight to
// the inherited method, which prevents endless recursion, and it is cleared even if binding raises
// an error.
void TcxCustomDBLookupEditProperties::Changed() {
  if (!FBinding) {
    FBinding = true;
    cxTryFinally([&] {
      RefreshGridMode();
      BindLookupField();
      EnsureListFieldColumn();
    }, [&] { FBinding = false; });
  }
  TcxCustomLookupEditProperties::Changed();
}

void TcxCustomDBLookupEditProperties::BindLookupField() {
  // While the bound field is being destroyed the data binding may still name it, and it is
  // no field any more: nothing is bound.
  TField* F = FLookupFieldFreeing ? nullptr : DataField();
  // Only a lookup field defines the list. When the edited field is of another kind, an earlier
  // binding is undone by passing null.
  SetLookupField(F != nullptr && F->FieldKind() == fkLookup ? F : nullptr);
  if (ListDBDataController() == nullptr) return;
  // The source is checked again here because the edited field may have changed since the source
  // was assigned.
  if (TDataSource* S = ListDBDataController()->GetDataSource()) CheckCircularLinks(S);
}

// Binds the list to a lookup field or, with null, releases it. The pointer changes before the list
// is set up, so the setters called below already see the new state.
void TcxCustomDBLookupEditProperties::SetLookupField(TField* AField) {
  if (AField == FLookupField || ListDBDataController() == nullptr) return;
  if (FLookupFieldWatch && FLookupField) FLookupFieldWatch->RemoveSender(FLookupField);
  FLookupField = AField;
  if (AField != nullptr) {
    // Properties shared by several tables' columns outlive the field they were last bound
    // to: a freed field unbinds them at once, so that nothing reads it afterwards. The list
    // is not bound anew here, since the field's data binding may not have heard of it yet.
    if (!FLookupFieldWatch) {
      FLookupFieldWatch = std::make_unique<TcxFreeNotificator>();
      FLookupFieldWatch->OnComponentFreed = [this](TObject* Sender) {
        if (Sender != FLookupField) return;
        FLookupFieldFreeing = true;
        cxTryFinally([&] { SetLookupField(nullptr); }, [&] { FLookupFieldFreeing = false; });
      };
    }
    FLookupFieldWatch->AddSender(AField);
  }
  if (AField == nullptr) {
    // The controller lets go of the internal source before it is destroyed. A source other than
    // the internal one is left alone.
    if (ListDBDataController()->GetDataSource() == FInternalSource.get()) ListDBDataController()->SetDataSource(nullptr);
    FInternalSource.reset();
    return;
  }
  if (!FInternalSource) FInternalSource = std::make_unique<TDataSource>();
  FInternalSource->SetDataSet(AField->LookupDataSet());
  // The field is already bound, so CheckNotDefinedByLookup would reject the setters below; this
  // flag lets them through and is cleared even after an error.
  FInternalAssign = true;
  cxTryFinally([&] {
    ListDBDataController()->SetDataSource(FInternalSource.get());
    // The columns are rebuilt only if none shows the result field, so columns that were set up
    // beforehand keep their settings.
    if (GetListColumnIndexByFieldName(AField->LookupResultField()) == -1) SetListFieldNames(AField->LookupResultField());
    // The key names are those of the lookup dataset, where the list's records are searched, and
    // not the key fields of the edited dataset.
    SetKeyFieldNames(AField->LookupKeyFields());
    SetListFieldIndex(0);
  }, [&] { FInternalAssign = false; });
}

void TcxCustomDBLookupEditProperties::EnsureListFieldColumn() {
  if (FLookupField != nullptr && !FLookupField->LookupResultField().empty())
    AddListColumnByFieldName(FLookupField->LookupResultField());
}

void TcxLookupComboBoxProperties::AddListColumnByFieldName(const String& AFieldName) {
  if (AFieldName.empty() || FGrid->ColumnIndexByFieldName(AFieldName) != -1) return;
  // The result column goes first: the rest keep their order (and settings) behind it.
  FGrid->BeginUpdate();
  cxTryFinally([&] {
    auto* Column = static_cast<TcxLookupDBGridColumn*>(FGrid->AddColumn());
    Column->SetFieldName(AFieldName);
    Column->SetIndex(0);
  }, [&] { FGrid->EndUpdate(); });
}

// Under a lookup field the index is found by the result field's name, so the right column is still
// used after the columns are reordered. The stored index counts only without such a field or name.
int TcxCustomDBLookupEditProperties::GetListFieldIndex() {
  if (FLookupField != nullptr && !FLookupField->LookupResultField().empty())
    return GetListColumnIndexByFieldName(FLookupField->LookupResultField());
  return TcxCustomLookupEditProperties::GetListFieldIndex();
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(int AIndex) {
  CheckNotDefinedByLookup();
  TcxCustomLookupEditProperties::SetListFieldIndex(AIndex);
}

// Guards the properties that a lookup field defines. Callers get an error, while SetLookupField
// passes because it sets FInternalAssign.
void TcxCustomDBLookupEditProperties::CheckNotDefinedByLookup() {
  if (FLookupField != nullptr && !FInternalAssign) DatabaseError("Property already defined by lookup field");
}

// Refuses a list source over the same dataset that holds the edited field, since locating a list
// record would then move the record being edited. If the field, the source or its dataset is
// missing, there is nothing to compare.
void TcxCustomDBLookupEditProperties::CheckCircularLinks(TDataSource* ASource) {
  TField* F = DataField();
  if (F == nullptr || ASource == nullptr || ASource->DataSet() == nullptr) return;
  if (IsDataSetLinked(F->DataSet(), ASource->DataSet())) DatabaseError("Circular datalinks are not allowed");
}

bool IsDataSetLinked(TDataSet* ADataSet, TDataSet* ALinked) {
  // The data sets here take their rows from their statements alone: no data set is fed by
  // a master data source, so the chain ends at the data set itself.
  return ADataSet != nullptr && ADataSet == ALinked;
}

TcxLookupDBGridColumns* TcxLookupComboBoxProperties::ListColumns() const { return FGrid->Columns(); }

// Assigning replaces the columns, so the result column is restored first and then the list index
// is fitted to the new count.
void TcxLookupComboBoxProperties::SetListColumns(TcxLookupGridColumns* Value) {
  FGrid->Columns()->Assign(Value);
  EnsureListFieldColumn();
  BoundListFieldIndex();
}

TNotifyEvent TcxLookupComboBoxProperties::OnSortingChanged() const { return FGrid->DataController()->OnSortingChanged; }

void TcxLookupComboBoxProperties::SetOnSortingChanged(TNotifyEvent Value) {
  FGrid->DataController()->OnSortingChanged = std::move(Value);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomLookupComboBox

bool TcxCustomDBLookupEdit::IsValidChar(char32_t AChar) {
  auto* P = static_cast<TcxCustomDBLookupEditProperties*>(GetActiveProperties());
  // Typed text is judged by the displayed field and not by the edited one: with an integer key
  // shown as a name, letters are accepted. Without a list field any character passes.
  TField* F = P->GetListField();
  return F == nullptr || cxFieldIsValidChar(F, AChar);
}

namespace {
// The initializer runs when the program starts and registers the class; the constant exists only
// to make that happen.
const bool GDBLookupComboBoxRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxLookupComboBoxProperties::StaticClass(),
                                          "LookupComboBox|Represents a lookup combo box control");
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_PUBLISHED(TcxLookupComboBoxProperties) {
  using C = TcxLookupComboBoxProperties;
  PublishTextSettings(P);
  P.Property("BeepOnError", &C::BeepOnError, &C::SetBeepOnError).Default(false);
  PublishButtonGlyph(P);
  P.Property("ImmediateDropDown", &C::ImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::SetImmediatePost).Default(false);
  P.Property("ImmediateUpdateText", &C::ImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("PopupAlignment", &C::PopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  P.Property("ValidateOnEnter", &C::ValidateOnEnter, &C::SetValidateOnEnter).Default(true);
  P.Property("DropDownAutoSize", &C::DropDownAutoSize, &C::SetDropDownAutoSize).Default(false);
  P.Property("DropDownHeight", &C::DropDownHeight, &C::SetDropDownHeight).Default(0);
  P.Property("DropDownListStyle", &C::DropDownListStyle, &C::SetDropDownListStyle).Default(lsEditFixedList);
  P.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  P.Property("GridMode", &C::GridMode, &C::SetGridMode).Default(false);
  P.Property("IncrementalFiltering", &C::IncrementalFiltering, &C::SetIncrementalFiltering).Default(true);
  P.Property("KeyFieldNames", [](C& O) { return O.KeyFieldNames(); }, [](C& O, const String& V) { O.SetKeyFieldNames(V); });
  P.Property("ListColumns", &C::ListColumns, &C::SetListColumns);
  // Assigning columns cuts this index to their count, so an index set before its columns could be
  // lost.
  P.Property("ListFieldIndex", [](C& O) { return O.ListFieldIndex(); }, [](C& O, int V) { O.SetListFieldIndex(V); })
      .Default(0);
  // The names are derived from the columns, which are published as ListColumns, so they are not
  // stored a second time.
  P.Property("ListFieldNames", [](C& O) { return O.ListFieldNames(); },
             [](C& O, const String& V) { O.SetListFieldNames(V); })
      .Stored(false);
  P.Property("ListOptions", [](C& O) { return O.ListOptions(); },
             [](C& O, TcxLookupGridOptions* V) { O.SetListOptions(V); });
  P.Property("ListSource", &C::ListSource, &C::SetListSource);
  P.Property("OnChange", &C::OnChange);
  P.Property("OnCloseUp", &C::OnCloseUp);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged);
  P.Property("OnInitPopup", &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup);
  // Unlike the other events here, this one goes through a getter and a setter, because its handler
  // is kept on the grid's data controller.
  P.Property("OnSortingChanged", &C::OnSortingChanged, &C::SetOnSortingChanged);
  P.Property("OnValidate", &C::OnValidate);
}

TRAVEL_PUBLISHED(TcxLookupComboBox) {
  using E = TcxLookupComboBox;
  // The setter takes the combo box's own properties class, so properties of another editor kind do
  // not fit here.
  P.Property("Properties", &E::Properties, [](E& O, TcxLookupComboBoxProperties* V) { O.SetProperties(V); });
  P.Property("EditValue", [](E& O) { return O.GetEditValue(); }, [](E& O, const Variant& V) { O.SetEditValue(V); });
  PublishTextEditorControlMembers(P);
}
