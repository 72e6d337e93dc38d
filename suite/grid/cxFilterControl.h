// The filter builder: edits a whole filter criteria tree as an indented list of rows - groups
// joining their children with AND, OR, NOT AND or NOT OR, and conditions item - operator -
// value(s) - against a link component that names the items and holds the criteria to edit.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "suite/data/cxFilter.h"
#include "suite/foundation/cxControls.h"
#include "suite/grid/cxFilterControlUtils.h"

class TcxCustomEditProperties;
class TcxCustomFilterControl;
class TcxGroupViewInfo;
class TcxConditionViewInfo;
class TStream;

// What a link component offers the builder.
class IcxFilterControl {
public:
  virtual ~IcxFilterControl() = default;
  virtual String ItemCaption(int AIndex) = 0;
  virtual int ItemCount() = 0;
  virtual TcxFilterCriteria* FilterCriteria() = 0;
  // Identifies the item inside criteria items; compared by identity.
  virtual TObject* ItemLinkOf(int AIndex) = 0;
  virtual String ItemFieldName(int AIndex) = 0;
  virtual TcxCustomEditProperties* ItemProperties(int AIndex) = 0;
  virtual TcxValueTypeClass ItemValueType(int AIndex) = 0;
};

// The builder's own criteria: the item link itself is what its item stream holds, and it
// never takes over another criteria's change handler.
class TcxFilterControlCriteria : public TcxFilterCriteria {
  TRAVEL_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
public:
  explicit TcxFilterControlCriteria(TcxCustomFilterControl* AControl = nullptr) : FControl(AControl) {}
  TcxCustomFilterControl* Control() const { return FControl; }

protected:
  int GetIDByItemLink(TObject* AItemLink) override;
  TObject* GetItemLinkByID(int AID) override;
  TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                    TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                    const String& ADisplayValue) override;
  void CopyEvents(TcxFilterCriteria* ASource) override { (void)ASource; }

private:
  TcxCustomFilterControl* FControl;
};

class TcxFilterControlCriteriaItem : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetRecordValue(int ARecordIndex) override { (void)ARecordIndex; return Variant::NullValue(); }
  String GetFieldCaption() override;
  String GetFieldName() override;

private:
  // The position the item link names in the link's items, or -1.
  int LinkIndex();
};

// ---------------------------------------------------------------- rows

class TcxCustomRowViewInfo : public TObject {
public:
  // Appends itself to the parent's rows.
  TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                       TcxGroupViewInfo* AParent);
  // Leaves the parent's rows.
  ~TcxCustomRowViewInfo() override;
  virtual bool IsComplete() { return true; }

  const String& ButtonText() const { return FButtonText; }
  TcxCustomFilterControl* Control() const { return FControl; }
  TcxCustomFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  int Level() const { return FLevel; }
  TcxGroupViewInfo* Parent() const { return FParent; }

protected:
  String FButtonText;
  TcxCustomFilterControl* FControl;
  TcxCustomFilterCriteriaItem* FCriteriaItem;
  int FLevel = 0;
  TcxGroupViewInfo* FParent;
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
public:
  TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItemList* ACriteriaList,
                   TcxGroupViewInfo* AParent);
  // Frees the child rows first.
  ~TcxGroupViewInfo() override;

  TcxFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
  void SetBoolOperator(TcxFilterBoolOperatorKind Value) { FBoolOperator = Value; }
  String BoolOperatorText() const;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  int RowCount() const { return int(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int Index) const { return FRows.at(size_t(Index)); }

private:
  friend class TcxCustomRowViewInfo;
  TcxFilterBoolOperatorKind FBoolOperator = fbkAnd;
  String FCaption;
  std::vector<TcxCustomRowViewInfo*> FRows;  // owned
};

// One value of a condition.
struct TcxValueInfo {
  Variant Value = Variant::NullValue();
  String DisplayText;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
public:
  TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItem* ACriteriaItem,
                       TcxGroupViewInfo* AParent);
  ~TcxConditionViewInfo() override;

  bool IsComplete() override { return !FItemCaption.empty() && !OperatorText().empty(); }
  // The operator takes values.
  virtual bool HasValues() const;
  // The value editor and the operators offered, from the item's properties.
  virtual void UpdateEditorProperties();

  int Operator() const { return FOperator; }
  String OperatorText() const { return GetFilterOperatorDisplayText(FOperator); }
  int ItemIndex() const { return FItemIndex; }
  TObject* ItemLink() const { return FItemLink; }
  const String& ItemCaption() const { return FItemCaption; }
  TcxCustomFilterEditHelperClass FilterHelper() const { return FFilterHelper; }
  TcxCustomEditProperties* EditorProperties() const { return FEditorProperties.get(); }
  TcxFilterControlOperators SupportedOperators() const { return FSupportedOperators; }
  TcxValueTypeClass ValueType() const { return FValueType; }
  // The separator shown between the values.
  String ValuesSeparator() const;

  int ValueCount() const { return int(FValues.size()); }
  const TcxValueInfo& Values(int Index) const { return FValues.at(size_t(Index)); }
  void SetValue(int AIndex, const Variant& AValue, const String& ADisplayText);

private:
  friend class TcxCustomFilterControl;
  void InitFromCriteriaItem(TcxFilterCriteriaItem* AItem);
  void ResetValues();

  int FOperator = fcoNone;
  int FItemIndex = -1;
  TObject* FItemLink = nullptr;
  String FItemCaption;
  TcxCustomFilterEditHelperClass FFilterHelper = nullptr;
  std::unique_ptr<TcxCustomEditProperties> FEditorProperties;
  TcxFilterControlOperators FSupportedOperators = 0;
  TcxValueTypeClass FValueType = nullptr;
  std::vector<TcxValueInfo> FValues;
};

// ---------------------------------------------------------------- the control

class TcxCustomFilterControl : public TcxControl {
  TRAVEL_CLASS(TcxCustomFilterControl, TcxControl)
public:
  explicit TcxCustomFilterControl(TComponent* AOwner = nullptr);
  ~TcxCustomFilterControl() override;

  // A link is set and offers items; every editing operation needs this.
  bool HasItems();
  void Clear();
  void RebuildRows();
  // When every row is complete, the builder's criteria are made from the rows.
  void BuildCriteria();
  void ApplyFilter();
  void LoadFromFile(const String& AFileName);
  void LoadFromStream(TStream* AStream);
  void SaveToFile(const String& AFileName);
  void SaveToStream(TStream* AStream);

  void AddCondition(TcxCustomRowViewInfo* ARow);
  void AddGroup();
  void RemoveRow();
  void AddValue();
  void RemoveValue();
  void SelectItem(TcxConditionViewInfo* ACondition, int AIndex);
  void SelectOperator(TcxConditionViewInfo* ACondition, int ACode);
  void SelectBoolOperator(TcxGroupViewInfo* AGroup, TcxFilterBoolOperatorKind AKind);

  String FilterDisplayText();
  String FilterExpressionText();

  IcxFilterControl* Link() const { return FLink; }
  TcxFilterControlCriteria* Criteria() const { return FCriteria.get(); }
  TcxGroupViewInfo* Root() const { return FRoot.get(); }
  int RowCount() const { return int(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int Index) const { return FRows.at(size_t(Index)); }
  TcxCustomRowViewInfo* FocusedRow() const { return FFocusedRow; }
  void SetFocusedRow(TcxCustomRowViewInfo* Value) { FFocusedRow = Value; }
  int FocusedValue() const { return FFocusedValue; }
  void SetFocusedValue(int Value) { FFocusedValue = Value; }
  TcxCustomEditProperties* DefaultProperties() const { return FDefaultProperties.get(); }

  std::function<void(TObject* Sender)> OnApplyFilter;

protected:
  void SetLink(IcxFilterControl* ALink) { FLink = ALink; }
  // Narrows the operators offered for a condition.
  virtual void NarrowOperators(TcxConditionViewInfo* ACondition, TcxFilterControlOperators& AOperators);
  virtual TcxValueTypeClass AdjustValueType(TcxValueTypeClass AType) { return AType; }

private:
  friend class TcxFilterControlCriteriaItem;
  friend class TcxConditionViewInfo;
  void RemoveRows();
  void BuildGroupRows(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList);
  void BuildFlatList();
  void AddGroupToFlatList(TcxGroupViewInfo* AGroup);
  void FillCriteriaList(TcxFilterCriteriaItemList* AList, TcxGroupViewInfo* AGroup);
  void AddCriteriaItem(TcxFilterCriteriaItemList* AList, TcxConditionViewInfo* ACondition);
  bool AllRowsComplete();
  void RebuildFromLinkCriteria();
  static TcxGroupViewInfo* GroupOf(TcxCustomRowViewInfo* ARow);

  std::unique_ptr<TcxFilterControlCriteria> FCriteria;
  std::unique_ptr<TcxCustomEditProperties> FDefaultProperties;
  std::unique_ptr<TcxGroupViewInfo> FRoot;
  std::vector<TcxCustomRowViewInfo*> FRows;  // display order, not owned
  TcxCustomRowViewInfo* FFocusedRow = nullptr;
  int FFocusedValue = 0;
  IcxFilterControl* FLink = nullptr;
};

class TcxFilterControl : public TcxCustomFilterControl {
  TRAVEL_CLASS(TcxFilterControl, TcxCustomFilterControl)
public:
  using TcxCustomFilterControl::TcxCustomFilterControl;
  ~TcxFilterControl() override;
  TComponent* LinkComponent() const { return FLinkComponent; }
  // A component implementing IcxFilterControl becomes the link (and the builder loads its
  // filter); null clears the link; any other component changes nothing.
  void SetLinkComponent(TComponent* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FLinkComponent = nullptr;
};
