// The lookup grid over a data set: each column shows one field of the list data set.
#pragma once

#include "suite/data/cxDBData.h"
#include "suite/editors-extra/cxLookupGrid.h"

class TcxDBLookupGrid;

class TcxDBLookupGridColumn : public TcxLookupGridColumn {
  TRAVEL_CLASS(TcxDBLookupGridColumn, TcxLookupGridColumn)
public:
  using TcxLookupGridColumn::TcxLookupGridColumn;
  String FieldName() const;
  void SetFieldName(const String& Value);
  TField* Field() const;
  String GetDefaultCaption() const override;
  int GetDefaultWidth() const override;
};

class TcxDBLookupGridDataController : public TcxDBDataController {
  TRAVEL_CLASS(TcxDBLookupGridDataController, TcxDBDataController)
public:
  using TcxDBDataController::TcxDBDataController;
  String GetItemCaption(TObject* AItem) override;
};

class TcxDBLookupGrid : public TcxCustomLookupGrid {
  TRAVEL_CLASS(TcxDBLookupGrid, TcxCustomLookupGrid)
public:
  explicit TcxDBLookupGrid(TComponent* AOwner = nullptr);
  TcxDBLookupGridDataController* DBDataController() const {
    return static_cast<TcxDBLookupGridDataController*>(DataController());
  }
  TcxDBLookupGridColumn* DBColumn(int Index) const { return static_cast<TcxDBLookupGridColumn*>(Column(Index)); }
  // Clears the columns and makes one per name of the ";"-separated list.
  void CreateColumnsByFieldNames(const String& AFieldNames);
  int ColumnIndexByFieldName(const String& AFieldName) const;

protected:
  std::unique_ptr<TcxLookupGridColumn> CreateColumn() override { return std::make_unique<TcxDBLookupGridColumn>(this); }
};
