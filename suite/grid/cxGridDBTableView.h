// The table view bound to a data set: the table view with the database data controller
// and columns bound to fields by name.
#pragma once

#include "suite/grid/cxGridDBDataDefinitions.h"
#include "suite/grid/cxGridTableView.h"

class TcxGridDBColumn : public TcxGridColumn {
  TRAVEL_CLASS(TcxGridDBColumn, TcxGridColumn)
public:
  using TcxGridColumn::TcxGridColumn;
  TcxGridItemDBDataBinding* DataBinding() const;
  // The column's names, then "FieldName".
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
};

// A summary of a database view bound to a field by its name, or to a column (stored as a
// reference to it); TColumn is the view's column class. The table and the banded
// database views make their summary items from this.
template <class TColumn>
class TcxGridDBSummaryItem : public TcxDBDataSummaryItem, public TcxGridSummaryStoredObject {
public:
  explicit TcxGridDBSummaryItem(TCollection* ACollection)
      : TcxDBDataSummaryItem(ACollection), TcxGridSummaryStoredObject(this) {}
  TColumn* Column() const { return dynamic_cast<TColumn*>(GetItemLink()); }
  void SetColumn(TColumn* Value) { SetItemLink(Value); }
  void DefineProperties(TFiler* Filer) override {
    TcxDBDataSummaryItem::DefineProperties(Filer);
    cxDefineSummaryColumn(Filer, this);
  }
};

// The published "Column" of a database view's summary item: a reference to the column.
template <class TItem, class TPublisherOfItem>
void cxPublishDBSummaryItem(TPublisherOfItem& P) {
  P.Property("Column", &TItem::Column, &TItem::SetColumn);
}

class TcxGridDBTableSummaryItem : public TcxGridDBSummaryItem<TcxGridDBColumn> {
  TRAVEL_CLASS(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)
public:
  using TcxGridDBSummaryItem::TcxGridDBSummaryItem;
};

class TcxGridDBTableView : public TcxGridTableView {
  TRAVEL_CLASS(TcxGridDBTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TcxGridDBDataController* DataController() const;
  TcxGridDBColumn* Columns(int Index) const { return static_cast<TcxGridDBColumn*>(Items(Index)); }
  TcxGridDBColumn* CreateColumn() { return static_cast<TcxGridDBColumn*>(CreateItem()); }
  TClass GetItemClass() const override { return TcxGridDBColumn::StaticClass(); }
  TClass GetSummaryItemClass() override { return TcxGridDBTableSummaryItem::StaticClass(); }

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override;
  TcxCustomGridTableItem* NewItem() override;
};
