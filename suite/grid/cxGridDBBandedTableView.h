// The banded table view bound to a data set: the banded view with the database data
// controller and columns bound to fields by name, as the database table view binds its own.
#pragma once

#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridDBDataDefinitions.h"
#include "suite/grid/cxGridDBTableView.h"

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
  TRAVEL_CLASS(TcxGridDBBandedColumn, TcxGridBandedColumn)
public:
  using TcxGridBandedColumn::TcxGridBandedColumn;
  TcxGridItemDBDataBinding* DataBinding() const;
  // The banded column's names, then "FieldName".
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
};

// A summary bound to a field by name or to a database banded column.
class TcxGridDBBandedTableSummaryItem : public TcxGridDBSummaryItem<TcxGridDBBandedColumn> {
  TRAVEL_CLASS(TcxGridDBBandedTableSummaryItem, TcxDBDataSummaryItem)
public:
  using TcxGridDBSummaryItem::TcxGridDBSummaryItem;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
  TRAVEL_CLASS(TcxGridDBBandedTableView, TcxGridBandedTableView)
public:
  using TcxGridBandedTableView::TcxGridBandedTableView;
  TcxGridDBDataController* DataController() const;
  TcxGridDBBandedColumn* Columns(int Index) const { return static_cast<TcxGridDBBandedColumn*>(Items(Index)); }
  TcxGridDBBandedColumn* CreateColumn() { return static_cast<TcxGridDBBandedColumn*>(CreateItem()); }
  TClass GetItemClass() const override { return TcxGridDBBandedColumn::StaticClass(); }
  TClass GetSummaryItemClass() override { return TcxGridDBBandedTableSummaryItem::StaticClass(); }

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override;
  TcxCustomGridTableItem* NewItem() override;
};
