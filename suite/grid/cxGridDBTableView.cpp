/*
 * Connects the grid's table view to a data set: the controller supplies scrolling, buffering and
 * item lookup, and the binding ties a column to a field by name. The view creates the controller
 * with itself as owner, and the controller finds the view again through that owner, so most of its
 * methods allow for there being none. The binding keeps no field of its own but asks the
 * controller by the item's index, so an answer is valid for the moment it is given. Captions,
 * widths and editors are derived from that field, with a fallback while there is none.
 */
#include "suite/grid/cxGridDBTableView.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Properties.h"
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"
#include "suite/grid/cxGridStoredText.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridDBDataController, TcxDBDataController)
TRAVEL_IMPLEMENT_CLASS(TcxGridDBTableView, TcxGridTableView)
TRAVEL_IMPLEMENT_CLASS(TcxGridDBDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)

namespace {
// The view is offered among the grid's kinds; its column and the column's field binding are
// made by their class names when a stored form is read.
struct TDBViewRegistration {
  TDBViewRegistration() {
    cxGridRegisteredViews().Register(TcxGridDBTableView::StaticClass(), "DB Table");
    RegisterClasses({TcxGridDBColumn::StaticClass(), TcxGridItemDBDataBinding::StaticClass()});
  }
  ~TDBViewRegistration() { cxGridRegisteredViews().Unregister(TcxGridDBTableView::StaticClass()); }
} DBViewRegistration;
}  // namespace

// ---------------------------------------------------------------- data controller

TcxGridDBDataController::TcxGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner) {}

// Called from the data set's side before a post; the request goes to the view, where the in-place
// editor lives.
void TcxGridDBDataController::UpdateData() {
  if (GridView()) GridView()->UpdateData();
}

int TcxGridDBDataController::GetDefaultGridModeBufferCount() {
  auto* View = dynamic_cast<TcxGridTableView*>(GridView());
  // A view without a view info, or one that reports no positive count, falls back to the database
  // controller's own default.
  int Count = View && View->ViewInfo() ? View->ViewInfo()->GetGridModeBufferCount() : 0;
  return Count > 0 ? Count : TcxDBDataController::GetDefaultGridModeBufferCount();
}

// Guards the record-number scrolling below. RecNo can serve as a position only in a sequenced data
// set, and one record can stand for one scroll step only while the records have equal heights.
bool TcxGridDBDataController::CanScrollByRecNo() {
  auto* View = dynamic_cast<TcxGridTableView*>(GridView());
  TDataSet* DS = GetDataSet();
  return View && DS && IsGridMode() && DS->IsSequenced() && View->IsEqualHeightRecords();
}

// Positions count from 0 and record numbers from 1, so record 1 is position 0 and record 40 is
// position 39. A record number below 1 also gives 0, and -1 says that the bar does not go by
// record number.
int TcxGridDBDataController::GetScrollBarPos() {
  if (!CanScrollByRecNo()) return -1;
  // While a record is inserted the bar stays where it was.
  if (!DBProvider()->IsInserting()) FLastScrollBarPos = std::max(0, GetDataSet()->RecNo() - 1);
  return FLastScrollBarPos;
}

int TcxGridDBDataController::GetScrollBarRecordCount() {
  if (!CanScrollByRecNo()) return -1;
  // The extra visible rows less one let the last record be reached. With 100 records and 10
  // visible rows the count is 109, so a bar with a page of 10 ends at position 99, which
  // SetScrollBarPos turns into record 100.
  return GetDataSet()->RecordCount() + GridView()->Controller()->VisibleRecordCount() - 1;
}

bool TcxGridDBDataController::SetScrollBarPos(int APosition) {
  if (!CanScrollByRecNo()) return false;
  // The reverse of GetScrollBarPos: position 0 goes to record 1. Moving the data set's current
  // record is what scrolls the view here.
  GetDataSet()->SetRecNo(APosition + 1);
  return true;
}

bool TcxGridDBDataController::DoScroll(bool AForward, int ACount) {
  (void)ACount;
  // False tells the caller that nothing was moved here. Past this test there is a view, so
  // GetController has one to ask.
  if (!CanScrollByRecNo()) return false;
  // One call moves the focus once in the given direction; the count plays no part.
  GetController()->FocusNextExistingRecord(AForward);
  return true;
}

bool TcxGridDBDataController::DoScrollPage(bool AForward) {
  if (!CanScrollByRecNo()) return false;
  if (AForward)
    GetController()->FocusNextPage(false);
  else
    GetController()->FocusPrevPage(false);
  return true;
}

TClass TcxGridDBDataController::GetItemDataBindingClass() { return TcxGridItemDBDataBinding::StaticClass(); }

TClass TcxGridDBDataController::GetItemDefaultValuesProviderClass() {
  return TcxGridDBDefaultValuesProvider::StaticClass();
}

// The owner is tested by a dynamic cast, so a controller owned by something else, or by nothing,
// gets null rather than a wrong view.
TcxCustomGridTableView* TcxGridDBDataController::GridView() const {
  return dynamic_cast<TcxCustomGridTableView*>(Owner());
}

TcxCustomGridTableController* TcxGridDBDataController::GetController() const {
  return GridView() ? GridView()->Controller() : nullptr;
}

void TcxGridDBDataController::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TDataSource* Source = GetDataSource();
  TComponent* SourceOwner = Source ? Source->Owner() : nullptr;
  TcxCustomGridTableView* View = GridView();
  // The view's own owner needs no link, and an owner already in the list is not added twice, so
  // one call adds at most one entry.
  if (SourceOwner && (!View || SourceOwner != View->Owner()) &&
      std::find(AList.begin(), AList.end(), SourceOwner) == AList.end())
    AList.push_back(SourceOwner);
}

void TcxGridDBDataController::DoDataSourceChanged() {
  if (TcxCustomGridTableView* View = GridView()) View->UpdateFakeLinks();
}

String TcxGridDBDataController::GetItemCaption(TObject* AItem) {
  auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return Item ? Item->Caption() : String();
}

int TcxGridDBDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  // An object that is not a grid item has the ID -1.
  return Item ? Item->ID() : -1;
}

TObject* TcxGridDBDataController::FindItemByID(int AID) { return GridView() ? GridView()->FindItemByID(AID) : nullptr; }

// ---------------------------------------------------------------- binding

TcxDBDataController* TcxGridItemDBDataBinding::DataController() const {
  // The cast is unchecked: this binding belongs on items of a view whose data controller is a
  // database one, as both database views create.
  return static_cast<TcxDBDataController*>(TcxGridItemDataBinding::DataController());
}

void TcxGridItemDBDataBinding::Assign(TPersistent* Source) {
  // The field first, so that the copied value type lands on the field it belongs to.
  if (auto* S = dynamic_cast<TcxGridItemDBDataBinding*>(Source)) SetFieldName(S->FieldName());
  // A source of another class has no field name to give; the field then stays and the base copies
  // what it can.
  TcxGridItemDataBinding::Assign(Source);
}

String TcxGridItemDBDataBinding::FieldName() const { return DataController()->GetItemFieldName(Item()->Index()); }

bool TcxGridItemDBDataBinding::GetStoredPropertyValue(const String& AName, Variant& AValue) const {
  if (AName != "FieldName") return false;
  AValue = Variant(FieldName());
  return true;
}

bool TcxGridItemDBDataBinding::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName != "FieldName") return false;
  // A null leaves the field name as it is but still counts as handled, so the column does not hand
  // the name to its base as an unknown one.
  if (!AValue.IsNull()) SetFieldName(AValue.AsString());
  return true;
}

bool TcxGridDBColumn::GetStoredProperties(std::vector<String>& AList) {
  TcxGridColumn::GetStoredProperties(AList);
  // The base's names come first and the field name last, which keeps the order of the stored list.
  TcxGridItemDBDataBinding::AddStoredProperties(AList);
  return true;
}

Variant TcxGridDBColumn::GetStoredPropertyValue(const String& AName) {
  Variant Value;
  // The binding fills Value before the choice is made, so Value is read only when the name was the
  // binding's own.
  return DataBinding()->GetStoredPropertyValue(AName, Value) ? Value : TcxGridColumn::GetStoredPropertyValue(AName);
}

void TcxGridDBColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (!DataBinding()->SetStoredPropertyValue(AName, AValue)) TcxGridColumn::SetStoredPropertyValue(AName, AValue);
}

void TcxGridItemDBDataBinding::SetFieldName(const String& Value) {
  // Setting the same name again stops here and spares the view a new layout.
  if (FieldName() == Value) return;
  DataController()->ChangeFieldName(Item()->Index(), Value);
  // The caption and default width can come from the field, so a new field may change the sizes the
  // view has worked out.
  Item()->GridView()->SizeChanged();
}

TField* TcxGridItemDBDataBinding::Field() const { return DataController()->GetItemField(Item()->Index()); }

String TcxGridItemDBDataBinding::DefaultCaption() {
  TField* F = Field();
  // While the field cannot be found the column still shows its field name, so its header is not
  // blank just because the data set is closed.
  return F ? F->DisplayName() : FieldName();
}

TAlignment TcxGridItemDBDataBinding::DefaultAlignment() {
  TField* F = Field();
  return F ? F->Alignment() : taLeftJustify;
}

int TcxGridItemDBDataBinding::DefaultWidth() {
  // The width the field asks for, never below what the user could size the column to.
  const int Minimum = Item()->CanHorzSize() ? Item()->AssignedMinWidth() : 0;
  TField* F = Field();
  // Without a field the base's width is used, under the same lower limit.
  if (!F) return std::max(TcxGridItemDataBinding::DefaultWidth(), Minimum);
  TcxCustomGridTableView* View = Item()->GridView();
  TcxCanvas* Canvas = View->ViewInfo()->Canvas();
  TcxViewParams P;
  View->Styles()->GetViewParams(1, nullptr, Item()->ContentStyle(), P);
  // The font must be on the canvas before the digit is measured; without one in the style the
  // canvas measures with the font it has.
  if (P.Font) Canvas->SetFont(P.Font);
  // With a digit 7 wide and a display width of 10 the column gets 7 * 10 + 4 = 74, or 80 if its
  // minimum is 80.
  return std::max(Canvas->TextWidth("0") * F->DisplayWidth() + 4, Minimum);
}

void TcxGridItemDBDataBinding::Init() {
  TcxGridItemDataBinding::Init();
  // The field comes and goes with the data set; the view's every data change brings the
  // binding here, so the editor defaults follow the field the item has now. An item being
  // added has no field of the data controller yet.
  if (auto* P = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider())) {
    const int I = Item()->Index();
    // A null field is passed on purpose: it makes the provider let go of a field that the item no
    // longer has.
    P->SetField(I >= 0 && I < DataController()->GetItemCount() ? Field() : nullptr);
  }
}

TcxEditRepositoryItem* TcxGridItemDBDataBinding::GetDefaultRepositoryItem() {
  // A memo field gets the memo editor, a date field the date editor, and so on.
  TcxEditDBRegisteredRepositoryItems* Registry = GetEditDBRegisteredRepositoryItems();
  if (!Registry) return nullptr;
  const int I = Item()->Index();
  // The index is tested as in Init, so that Field is not asked about an item the controller does
  // not hold; the registry is then asked with null.
  return Registry->RepositoryItemForField(I >= 0 && I < DataController()->GetItemCount() ? Field() : nullptr);
}

bool TcxGridDBDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  (void)AIsCurrencyValueAccepted;
  // The answer comes from the binding alone, whether or not currency values are accepted.
  return FBinding != nullptr && FBinding->IsDisplayFormatDefined();
}

// ---------------------------------------------------------------- column and view

TcxGridItemDBDataBinding* TcxGridDBColumn::DataBinding() const {
  // The cast rests on GetItemDataBindingClass, through which the controller names this binding
  // class for its items.
  return static_cast<TcxGridItemDBDataBinding*>(TcxGridColumn::DataBinding());
}

TcxGridDBDataController* TcxGridDBTableView::DataController() const {
  return static_cast<TcxGridDBDataController*>(TcxGridTableView::DataController());
}

std::unique_ptr<TcxCustomDataController> TcxGridDBTableView::CreateDataController() {
  // The view passes itself as the owner, which is how GridView finds it later.
  return TcxCustomDataController::New<TcxGridDBDataController>(this);
}

// The column is given the view's owner as its own, not the view.
TcxCustomGridTableItem* TcxGridDBTableView::NewItem() { return new TcxGridDBColumn(Owner()); }

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_CLASS(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
TRAVEL_IMPLEMENT_CLASS(TcxGridDBColumn, TcxGridColumn)
TRAVEL_IMPLEMENT_CLASS(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)

bool TcxGridDBDataController::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName != "FilterAutoDataSetFilter") return false;
  AValue = Variant(GetFilter()->AutoDataSetFilter());
  return true;
}

bool TcxGridDBDataController::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName != "FilterAutoDataSetFilter") return false;
  // A boolean is taken as it is; a value of another type is turned into text and parsed, so a
  // setting stored as text can be read too.
  GetFilter()->SetAutoDataSetFilter(AValue.VType() == varBoolean ? AValue.AsBoolean() : StringToBoolean(VarToStr(AValue)));
  return true;
}

TRAVEL_PUBLISHED(TcxGridDBTableSummaryItem) { cxPublishDBSummaryItem<TcxGridDBTableSummaryItem>(P); }

TRAVEL_PUBLISHED(TcxGridDBTableView) {
  using V = TcxGridDBTableView;
  P.Property("DataController", &V::DataController,
             [](V& Self, TcxGridDBDataController* Value) { Self.SetDataController(Value); });
}

// Bound to its data source and keys, with its data mode and events, so that a view read
// from a form shows the form's data set again.
TRAVEL_PUBLISHED(TcxGridDBDataController) {
  using D = TcxGridDBDataController;
  P.Property("DataModeController", &D::DataModeController,
             [](D& Self, TcxDBDataModeController* Value) { Self.DataModeController()->Assign(Value); });
  P.Property("DataSource", &D::GetDataSource, &D::SetDataSource);
  P.Property("DetailKeyFieldNames", &D::DetailKeyFieldNames, &D::SetDetailKeyFieldNames);
  // The key names are handed over in a callback, so that the shared publisher of grid data
  // controllers can place them among the properties it publishes itself.
  cxPublishGridDataController(P, [&P] {
    P.Property("KeyFieldNames", &D::KeyFieldNames, &D::SetKeyFieldNames);
    P.Property("MasterKeyFieldNames", &D::MasterKeyFieldNames, &D::SetMasterKeyFieldNames);
  });
  P.Property("OnCompare", &D::OnCompare, &D::OnCompare);
  P.Property("OnDataChanged", &D::OnDataChanged, &D::OnDataChanged);
  P.Property("OnDetailHasChildren", &D::OnDetailHasChildren, &D::OnDetailHasChildren);
  P.Property("OnGroupingChanged", &D::OnGroupingChanged, &D::OnGroupingChanged);
  P.Property("OnRecordChanged", &D::OnRecordChanged, &D::OnRecordChanged);
  P.Property("OnSortingChanged", &D::OnSortingChanged, &D::OnSortingChanged);
}

TRAVEL_PUBLISHED(TcxGridItemDBDataBinding) {
  using B = TcxGridItemDBDataBinding;
  P.Property("FieldName", &B::FieldName, &B::SetFieldName);
}

TRAVEL_PUBLISHED(TcxGridDBColumn) {
  using C = TcxGridDBColumn;
  P.Property("DataBinding", &C::DataBinding, [](C& Self, TcxGridItemDBDataBinding* Value) {
    // Assign takes the field name first and then the rest; a null value leaves the column's
    // binding alone.
    if (Value) Self.DataBinding()->Assign(Value);
  });
}
