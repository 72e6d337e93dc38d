// The database forms of the grid's data controller and item binding: items bound to the
// data set's fields by name.
#pragma once

#include "suite/data/cxDBData.h"
#include "suite/editors-extra/cxDBEdit.h"
#include "suite/grid/cxGridCustomTableView.h"

class TField;

class TcxGridDBDataController : public TcxDBDataController,
                                public IcxGridDataController,
                                public IcxGridDataControllerLinks {
  TRAVEL_CLASS(TcxGridDBDataController, TcxDBDataController)
protected:
  std::unique_ptr<TcxDataFilterCriteria> CreateFilterCriteria() override {
    return std::make_unique<TcxGridFilterCriteriaT<TcxDBDataFilterCriteria>>(this);
  }

public:
  explicit TcxGridDBDataController(TComponent* AOwner);
  CX_GRID_SUMMARY_OVERRIDES(TcxDBDataController)
  CX_GRID_VIEW_OVERRIDES(TcxDBDataController)
  // "FilterAutoDataSetFilter": whether the data set filters itself.
  bool GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  bool SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  TcxCustomGridTableView* GridView() const override;
  TcxCustomGridTableController* GetController() const;
  // The owner of the data source when it is not the view's own form (a data module).
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;
  String GetItemCaption(TObject* AItem) override;
  int GetItemID(TObject* AItem) override;
  TObject* FindItemByID(int AID) override;
  // The data set asks for what the in-place editor holds before it posts.
  void UpdateData() override;
  // Another data source may live elsewhere: the view's design-time links follow it.
  void DoDataSourceChanged() override;
  CX_GRID_DETAIL_OVERRIDES
  int GetItemValueSource(int AItemIndex) override { return ItemValueSource(AItemIndex); }
  // Grid mode: a screen of the view's rows and two more, unless the data mode gives a count.
  int GetDefaultGridModeBufferCount() override;
  void CheckGridModeBufferCount() override { UpdateGridModeBufferCount(); }
  // Grid mode over a numbered data set: a step or a page moves the focus over the data
  // set, since only a window of its records is loaded.
  bool DoScroll(bool AForward, int ACount) override;
  bool DoScrollPage(bool AForward) override;
  TClass GetItemDataBindingClass() override;
  TClass GetItemDefaultValuesProviderClass() override;
  // Grid mode over a numbered data set with rows of one height: the scroll bar shows the
  // data set's record number, and line and page steps move the focus.
  bool CanScrollByRecNo();
  int GetScrollBarPos() override;
  int GetScrollBarRecordCount() override;
  bool SetScrollBarPos(int APosition) override;

private:
  int FLastScrollBarPos = 0;
};

class TcxGridItemDBDataBinding : public TcxGridItemDataBinding {
  TRAVEL_CLASS(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
public:
  using TcxGridItemDataBinding::TcxGridItemDataBinding;
  void Assign(TPersistent* Source) override;
  TcxDBDataController* DataController() const;
  String FieldName() const;
  void SetFieldName(const String& Value);
  // The field of the data set with that name; null while the data set is closed or has none.
  TField* Field() const;
  // The field's display name, else the field name.
  String DefaultCaption() override;
  TAlignment DefaultAlignment() override;
  // The width of "0" in the content font times the field's display width, plus 4 (the
  // base's without a field), raised to the column's minimum while the column can be sized.
  int DefaultWidth() override;
  // Points the provider at the item's field as it is now.
  void Init() override;
  // The editor registered for the field (its kind, then its data type); the registry's
  // default without a field.
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // A database column's layout store keeps its field name as "FieldName", after the
  // column's own names: the two steps of its read and write; false for another name.
  static void AddStoredProperties(std::vector<String>& AList) { AList.push_back("FieldName"); }
  bool GetStoredPropertyValue(const String& AName, Variant& AValue) const;
  bool SetStoredPropertyValue(const String& AName, const Variant& AValue);
};

// The editor defaults of a column bound to a field: the field's, except that the editor
// formats the values itself only when the data controller keeps no display texts for them.
class TcxGridDBDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  TRAVEL_CLASS(TcxGridDBDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  using TCreateArg = TcxGridItemDataBinding*;
  explicit TcxGridDBDefaultValuesProvider(TcxGridItemDataBinding* ABinding = nullptr)
      : TcxCustomDBEditDefaultValuesProvider(ABinding), FBinding(ABinding) {}
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;

private:
  TcxGridItemDataBinding* FBinding;
};
