/*
 * Joins the banded table view to a data set by putting the database data controller and
 * field-bound columns in place of the plain ones. CreateDataController and NewItem make these
 * objects, and the typed accessors cast back to them without a check, so the casts hold only while
 * the factories and the controller's binding class stay in step. A column's stored properties go
 * first to its data binding, which knows the field name, and then to the banded column.
 */
#include "suite/grid/cxGridDBBandedTableView.h"

#include "platform/rtl/Properties.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridDBBandedTableView, TcxGridBandedTableView)
TRAVEL_IMPLEMENT_CLASS(TcxGridDBBandedColumn, TcxGridBandedColumn)
TRAVEL_IMPLEMENT_CLASS(TcxGridDBBandedTableSummaryItem, TcxDBDataSummaryItem)

TRAVEL_PUBLISHED(TcxGridDBBandedTableSummaryItem) { cxPublishDBSummaryItem<TcxGridDBBandedTableSummaryItem>(P); }

TRAVEL_PUBLISHED(TcxGridDBBandedTableView) {
  using V = TcxGridDBBandedTableView;
  P.Property("DataController", &V::DataController,
             [](V& Self, TcxGridDBDataController* Value) { Self.SetDataController(Value); });
}

TRAVEL_PUBLISHED(TcxGridDBBandedColumn) {
  using C = TcxGridDBBandedColumn;
  P.Property("DataBinding", &C::DataBinding, [](C& Self, TcxGridItemDBDataBinding* Value) {
    // The value is copied into the binding the column already has, which is never replaced; null
    // changes nothing.
    if (Value) Self.DataBinding()->Assign(Value);
  });
}

namespace {
// The view is offered among the grid's kinds; its column is made by its class name when a
// stored form is read.
struct TDBBandedViewRegistration {
  TDBBandedViewRegistration() {
    cxGridRegisteredViews().Register(TcxGridDBBandedTableView::StaticClass(), "DB Banded Table");
    // The class of the column's data binding is registered with the database table view, not here.
    RegisterClass(TcxGridDBBandedColumn::StaticClass());
  }
  ~TDBBandedViewRegistration() { cxGridRegisteredViews().Unregister(TcxGridDBBandedTableView::StaticClass()); }
} DBBandedViewRegistration;
}  // namespace

TcxGridItemDBDataBinding* TcxGridDBBandedColumn::DataBinding() const {
  return static_cast<TcxGridItemDBDataBinding*>(TcxGridBandedColumn::DataBinding());
}

bool TcxGridDBBandedColumn::GetStoredProperties(std::vector<String>& AList) {
  TcxGridBandedColumn::GetStoredProperties(AList);
  TcxGridItemDBDataBinding::AddStoredProperties(AList);
  return true;
}

Variant TcxGridDBBandedColumn::GetStoredPropertyValue(const String& AName) {
  Variant Value;
  // The binding answers for "FieldName", even when the field name is empty; any other name goes on
  // to the banded column.
  return DataBinding()->GetStoredPropertyValue(AName, Value) ? Value : TcxGridBandedColumn::GetStoredPropertyValue(AName);
}

void TcxGridDBBandedColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (!DataBinding()->SetStoredPropertyValue(AName, AValue)) TcxGridBandedColumn::SetStoredPropertyValue(AName, AValue);
}

TcxGridDBDataController* TcxGridDBBandedTableView::DataController() const {
  return static_cast<TcxGridDBDataController*>(TcxGridBandedTableView::DataController());
}

std::unique_ptr<TcxCustomDataController> TcxGridDBBandedTableView::CreateDataController() {
  return TcxCustomDataController::New<TcxGridDBDataController>(this);
}

TcxCustomGridTableItem* TcxGridDBBandedTableView::NewItem() { return new TcxGridDBBandedColumn(Owner()); }
