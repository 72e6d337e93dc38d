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

// A summary of a column bound to a field: the field's name, or the column (stored as its
// index in the view).
class TcxGridDBTableSummaryItem : public TcxDBDataSummaryItem, public TcxGridSummaryStoredObject {
  TRAVEL_CLASS(TcxGridDBTableSummaryItem, TcxDBDataSummaryItem)
public:
  explicit TcxGridDBTableSummaryItem(TCollection* ACollection)
      : TcxDBDataSummaryItem(ACollection), TcxGridSummaryStoredObject(this) {}
  TcxGridDBColumn* Column() const { return dynamic_cast<TcxGridDBColumn*>(GetItemLink()); }
  void SetColumn(TcxGridDBColumn* Value) { SetItemLink(Value); }
  void DefineProperties(TFiler* Filer) override;
};

class TcxGridDBTableView : public TcxGridTableView {
  TRAVEL_CLASS(TcxGridDBTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TcxGridDBDataController* DataController() const;
  TcxGridDBColumn* Columns(int Index) const { return static_cast<TcxGridDBColumn*>(Items(Index)); }
  TcxGridDBColumn* CreateColumn() { return static_cast<TcxGridDBColumn*>(CreateItem()); }
  // Finds a column by its field name (without regard to case); null when none is bound to it.
  TcxGridDBColumn* GetColumnByFieldName(const String& AFieldName) const;
  TClass GetItemClass() const override { return TcxGridDBColumn::StaticClass(); }
  TClass GetSummaryItemClass() override { return TcxGridDBTableSummaryItem::StaticClass(); }

protected:
  std::unique_ptr<TcxCustomDataController> CreateDataController() override;
  TcxCustomGridTableItem* NewItem() override;
};
