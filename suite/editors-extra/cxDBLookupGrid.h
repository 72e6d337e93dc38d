// The lookup grid over a data set: each column shows one field of the list data set.
#pragma once

#include "suite/data/cxDBData.h"
#include "suite/editors-extra/cxDBEdit.h"
#include "suite/editors-extra/cxLookupGrid.h"

class TcxLookupDBGrid;

// The field decides formats and the rest, but whether the column's text is formatted is the
// data controller's to say.
class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  TRAVEL_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  using TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  TRAVEL_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
public:
  using TcxLookupGridColumn::TcxLookupGridColumn;
  void Assign(TPersistent* Source) override;
  String FieldName() const;
  void SetFieldName(const String& Value);
  TField* Field() const;
  String GetDefaultCaption() const override;
  int GetDefaultWidth() const override;
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // Gives the column's defaults provider its field.
  void BindProviderField();

protected:
  TClass GetDefaultValuesProviderClass() const override { return TcxLookupDBGridDefaultValuesProvider::StaticClass(); }
};

// The columns of a data set's lookup grid.
class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  TRAVEL_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
public:
  using TcxLookupGridColumns::TcxLookupGridColumns;
  TcxLookupDBGridColumn* Add() { return static_cast<TcxLookupDBGridColumn*>(TcxLookupGridColumns::Add()); }
  TcxLookupDBGridColumn* Items(int Index) const { return static_cast<TcxLookupDBGridColumn*>(Column(Index)); }
  // The first column whose field name is the name given, compared ignoring case; none else.
  TcxLookupDBGridColumn* ColumnByFieldName(const String& AFieldName) const;
};

class TcxLookupGridDBDataController : public TcxDBDataController {
  TRAVEL_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
public:
  using TCreateArg = TComponent*;
  // The list keeps its own focus: it neither follows the data set's current record nor moves
  // it, and a record inserted elsewhere does not take the list's focus.
  using TcxDBDataController::TcxDBDataController;
  void AfterConstruction() override;
  String GetItemCaption(TObject* AItem) override;
  // Item i is column i of the grid, also after a column moved.
  TObject* GetItem(int AIndex) override;
  // The data set moved in grid mode: the grid's scroll bar follows its record number.
  void DoUpdateScrollPosition() override;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  TRAVEL_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
public:
  explicit TcxCustomLookupDBGrid(TComponent* AOwner = nullptr);
  TcxLookupDBGridColumns* Columns() const { return static_cast<TcxLookupDBGridColumns*>(TcxCustomLookupGrid::Columns()); }
  TcxLookupGridDBDataController* DBDataController() const {
    return static_cast<TcxLookupGridDBDataController*>(DataController());
  }
  TcxLookupDBGridColumn* DBColumn(int Index) const { return static_cast<TcxLookupDBGridColumn*>(Column(Index)); }
  TDataSource* DataSource() const { return DBDataController()->GetDataSource(); }
  void SetDataSource(TDataSource* Value) { DBDataController()->SetDataSource(Value); }
  String KeyFieldNames() const { return DBDataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const String& Value) { DBDataController()->SetKeyFieldNames(Value); }
  // Clears the columns and makes one per name of the ";"-separated list.
  void CreateColumnsByFieldNames(const String& AFieldNames);
  int ColumnIndexByFieldName(const String& AFieldName) const;
  void DataSetScrolled() { UpdateScrollBars(); }

protected:
  // In grid mode over a data set that knows record numbers the scroll bar stands for the
  // whole data set, not for the records loaded.
  bool ScrollsDataSet();
  void CalcScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  TClass GetDataControllerClass() override { return TcxLookupGridDBDataController::StaticClass(); }
  TClass GetColumnClass() override { return TcxLookupDBGridColumn::StaticClass(); }
  TClass GetColumnsClass() override { return TcxLookupDBGridColumns::StaticClass(); }
  std::unique_ptr<TcxLookupGridColumns> CreateColumns() override {
    return std::make_unique<TcxLookupDBGridColumns>(this, GetColumnClass());
  }
  void DataChanged() override;
};

// The data set's lookup grid as forms hold it.
class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
  TRAVEL_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)
public:
  using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};
