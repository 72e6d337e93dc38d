// Report data sets over the data-access layer: TfrxCustomDBDataSet adds field aliases,
// TfrxDBDataset walks a TDataSet (or the data set behind a TDataSource).
#pragma once

#include <memory>

#include "report/model/frxClass.h"

class TDataSet;
class TDataSource;
class TField;

class TfrxCustomDBDataSet : public TfrxDataSet {
  TRAVEL_CLASS(TfrxCustomDBDataSet, TfrxDataSet)
public:
  explicit TfrxCustomDBDataSet(TComponent* AOwner);
  ~TfrxCustomDBDataSet() override;
  int FieldsCount() override;
  // Lines "FieldName=Alias"; a field name beginning with "-" is not listed.
  TStrings* FieldAliases() const;
  void SetFieldAliases(TStrings* Value);
  // The data set's field name of an alias (the name itself when no alias matches).
  String ConvertAlias(const String& fName) const;

private:
  std::unique_ptr<TStringList> FFieldAliases;
};

class TfrxDBDataset : public TfrxCustomDBDataSet {
  TRAVEL_CLASS(TfrxDBDataset, TfrxCustomDBDataSet)
public:
  explicit TfrxDBDataset(TComponent* AOwner);
  ~TfrxDBDataset() override;

  String GetDisplayText(const String& Index) override;
  int GetDisplayWidth(const String& Index) override;
  TfrxFieldType GetFieldType(const String& Index) override;
  Variant GetValue(const String& Index) override;
  Variant ConvertedNull(const String& Index) override;
  // "dbNotConn" when neither a data set nor a data source with one is set.
  void BeginUse() override;
  void EndUse() override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  bool IsBlobField(const String& fName) override;
  // A stream receives the bytes (position 0 after); a string list the text; other
  // objects are assigned the field.
  void AssignBlobTo(const String& fName, TObject* Obj) override;
  void GetFieldList(TStrings* List) override;

  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* Value);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);

private:
  TDataSet* Resolved() const;
  void EnsureOpen();
  void RebuildFields(bool Strict);
  TField* FindMapped(const String& fName, bool& Listed);
  void AddFieldError(const String& fName);

  // The data sets are not components: safe references notice when they are freed.
  TObjectRef FDataSet;
  TObjectRef FDataSource;
  bool FOpened = false;
  bool FRangeEndReached = false;
  String FBookmark;  // the record current at opening, with rbCurrent or reCurrent
  bool FHasBookmark = false;
  std::function<void(TDataSet*)> FSavedAfterOpen;
  bool FHooked = false;
  std::unique_ptr<TStringList> FFields;  // report names -> TField
};
