#include "suite/grid/cxFilterControl.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/rtl/Streams.h"
#include "suite/data/cxDataStorage.h"
#include "suite/data/cxVariants.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxFilterConsts.h"

TRAVEL_IMPLEMENT_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
TRAVEL_IMPLEMENT_CLASS(TcxCustomFilterControl, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxFilterControl, TcxCustomFilterControl)

namespace {

String BlankText() { return cxLoadResourceString(&cxSFilterBlankCaption); }

bool IsStringType(TcxValueTypeClass AType) { return AType != nullptr && AType->IsText(); }

// The properties class an editor class works with (asked once per editor class).
TClass EditorPropertiesClass(TClass AEditClass) {
  static std::map<TClass, TClass> Cache;
  auto It = Cache.find(AEditClass);
  if (It != Cache.end()) return It->second;
  std::unique_ptr<TcxCustomEdit> Probe(TcxCustomEdit::CreateInplace(AEditClass, nullptr, false));
  TClass Result = Probe->GetPropertiesClass();
  Cache.emplace(AEditClass, Result);
  return Result;
}

int LowestCode(TcxFilterControlOperators ASet) {
  for (int C = 1; C <= cxFilterControlOperatorLast; ++C)
    if (cxFilterOperatorIn(C, ASet)) return C;
  return fcoNone;
}

bool IsRangeOperator(int ACode) { return ACode == fcoBetween || ACode == fcoNotBetween; }
bool IsListOperator(int ACode) { return ACode == fcoInList || ACode == fcoNotInList; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TcxFilterControlCriteria

int TcxFilterControlCriteria::GetIDByItemLink(TObject* AItemLink) {
  return int(reinterpret_cast<std::intptr_t>(AItemLink));
}

TObject* TcxFilterControlCriteria::GetItemLinkByID(int AID) {
  return reinterpret_cast<TObject*>(std::intptr_t(AID));
}

TcxFilterCriteriaItem* TcxFilterControlCriteria::CreateItem(TcxFilterCriteriaItemList* AParent,
                                                            TObject* AItemLink,
                                                            TcxFilterOperatorKind AOperatorKind,
                                                            const Variant& AValue,
                                                            const String& ADisplayValue) {
  return new TcxFilterControlCriteriaItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

// The item is found by its link's identity, as the rows find theirs, so the captions of the
// builder's texts always name the item the row shows.
int TcxFilterControlCriteriaItem::LinkIndex() {
  auto* Criteria = dynamic_cast<TcxFilterControlCriteria*>(GetCriteria());
  if (Criteria == nullptr || Criteria->Control() == nullptr) return -1;
  IcxFilterControl* Link = Criteria->Control()->Link();
  if (Link == nullptr) return -1;
  for (int I = 0; I < Link->ItemCount(); ++I)
    if (Link->ItemLinkOf(I) == ItemLink()) return I;
  return -1;
}

String TcxFilterControlCriteriaItem::GetFieldCaption() {
  const int I = LinkIndex();
  if (I < 0) return {};
  return static_cast<TcxFilterControlCriteria*>(GetCriteria())->Control()->Link()->ItemCaption(I);
}

String TcxFilterControlCriteriaItem::GetFieldName() {
  const int I = LinkIndex();
  if (I < 0) return {};
  return static_cast<TcxFilterControlCriteria*>(GetCriteria())->Control()->Link()->ItemFieldName(I);
}

// ---------------------------------------------------------------------------------------------
// Rows

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomFilterControl* AControl,
                                           TcxCustomFilterCriteriaItem* ACriteriaItem,
                                           TcxGroupViewInfo* AParent)
    : FButtonText(AParent == nullptr ? cxLoadResourceString(&cxSFilterRootButtonCaption) : String("...")),
      FControl(AControl),
      FCriteriaItem(ACriteriaItem),
      FParent(AParent) {
  if (AParent != nullptr) {
    FLevel = AParent->Level() + 1;
    AParent->FRows.push_back(this);
  }
}

TcxCustomRowViewInfo::~TcxCustomRowViewInfo() {
  if (FParent != nullptr) {
    auto& Rows = FParent->FRows;
    Rows.erase(std::remove(Rows.begin(), Rows.end(), this), Rows.end());
  }
}

TcxGroupViewInfo::TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItemList* ACriteriaList,
                                   TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, ACriteriaList, AParent),
      FBoolOperator(ACriteriaList != nullptr ? ACriteriaList->BoolOperatorKind() : fbkAnd),
      FCaption(cxLoadResourceString(AParent == nullptr ? &cxSFilterRootGroupCaption : &cxSFilterGroupCaption)) {}

TcxGroupViewInfo::~TcxGroupViewInfo() {
  while (!FRows.empty()) delete FRows.back();
}

String TcxGroupViewInfo::BoolOperatorText() const {
  static const TResStringRec* const Texts[] = {&cxSFilterBoolOperatorAnd, &cxSFilterBoolOperatorOr,
                                               &cxSFilterBoolOperatorNotAnd, &cxSFilterBoolOperatorNotOr};
  return cxLoadResourceString(Texts[FBoolOperator]);
}

TcxConditionViewInfo::TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItem* ACriteriaItem,
                                           TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, ACriteriaItem, AParent) {}

TcxConditionViewInfo::~TcxConditionViewInfo() = default;

bool TcxConditionViewInfo::HasValues() const {
  return FOperator != fcoBlanks && FOperator != fcoNonBlanks && FOperator < fcoYesterday;
}

String TcxConditionViewInfo::ValuesSeparator() const {
  if (IsListOperator(FOperator)) return ", ";
  if (IsRangeOperator(FOperator)) return cxLoadResourceString(&cxSFilterAndCaption);
  return {};
}

void TcxConditionViewInfo::SetValue(int AIndex, const Variant& AValue, const String& ADisplayText) {
  TcxValueInfo& V = FValues.at(size_t(AIndex));
  V.Value = AValue;
  V.DisplayText = ADisplayText;
}

void TcxConditionViewInfo::UpdateEditorProperties() {
  FEditorProperties.reset();
  IcxFilterControl* Link = FControl->Link();
  const bool InRange = FControl->HasItems() && FItemIndex >= 0 && FItemIndex < Link->ItemCount();
  TcxCustomEditProperties* Column = InRange ? Link->ItemProperties(FItemIndex) : nullptr;
  if (Column == nullptr) Column = FControl->DefaultProperties();
  FFilterHelper = FilterEditsController()->FindHelper(Column->ClassType());
  if (FFilterHelper == nullptr) FFilterHelper = TcxFilterTextEditHelper::Class();
  TClass EditClass = FFilterHelper->FilterEditorClass();
  TClass PropertiesClass = EditClass != nullptr ? EditorPropertiesClass(EditClass) : Column->ClassType();
  FEditorProperties = TcxCustomEditProperties::Create(PropertiesClass, nullptr);
  FFilterHelper->AdjustEditorProperties(FEditorProperties.get(), Column, true);
  FSupportedOperators = FFilterHelper->OfferedOperators(Column, true);
  FValueType = InRange ? FControl->AdjustValueType(Link->ItemValueType(FItemIndex)) : nullptr;
  FControl->NarrowOperators(this, FSupportedOperators);
  if (FValueType != nullptr && !FValueType->IsText())
    FSupportedOperators &= ~(cxFilterOperatorBit(fcoLike) | cxFilterOperatorBit(fcoNotLike));
}

void TcxConditionViewInfo::ResetValues() {
  FValues.clear();
  FValues.emplace_back();
  if (IsRangeOperator(FOperator)) FValues.emplace_back();
}

void TcxConditionViewInfo::InitFromCriteriaItem(TcxFilterCriteriaItem* AItem) {
  IcxFilterControl* Link = FControl->Link();
  FItemLink = AItem->ItemLink();
  FItemIndex = -1;
  if (Link != nullptr)
    for (int I = 0; I < Link->ItemCount(); ++I)
      if (Link->ItemLinkOf(I) == FItemLink) {
        FItemIndex = I;
        break;
      }
  if (!FControl->HasItems() || FItemIndex < 0)
    RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
  FItemCaption = Link->ItemCaption(FItemIndex);
  FOperator = FilterOperatorFromKind(AItem->OperatorKind(), AItem->IsNullValue(AItem->Value()));
  FValues.clear();
  const Variant& Value = AItem->Value();
  if ((IsRangeOperator(FOperator) || IsListOperator(FOperator)) && Value.IsArray()) {
    const std::vector<String> Texts = cxParseListText(AItem->DisplayValue());
    const int Low = VarArrayLowBound(Value, 1), High = VarArrayHighBound(Value, 1);
    for (int I = Low; I <= High; ++I) {
      const size_t Piece = size_t(I - Low);
      FValues.push_back({Value[I], Piece < Texts.size() ? Texts[Piece] : String()});
    }
  }
  if (FValues.empty()) FValues.push_back({Value, AItem->DisplayValue()});
  UpdateEditorProperties();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomFilterControl

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* AOwner) : TcxControl(AOwner) {
  FCriteria = std::make_unique<TcxFilterControlCriteria>(this);
  FDefaultProperties = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), this);
  FRoot = std::make_unique<TcxGroupViewInfo>(this, FCriteria->Root(), nullptr);
  FRows.push_back(FRoot.get());
  FFocusedRow = FRoot.get();
}

TcxCustomFilterControl::~TcxCustomFilterControl() {
  FRows.clear();
  FRoot.reset();
}

bool TcxCustomFilterControl::HasItems() { return FLink != nullptr && FLink->ItemCount() > 0; }

void TcxCustomFilterControl::NarrowOperators(TcxConditionViewInfo* ACondition, TcxFilterControlOperators& AOperators) {
  (void)ACondition;
  if (!FCriteria->SupportedLike())
    AOperators &= ~(cxFilterOperatorBit(fcoLike) | cxFilterOperatorBit(fcoNotLike));
}

TcxGroupViewInfo* TcxCustomFilterControl::GroupOf(TcxCustomRowViewInfo* ARow) {
  if (auto* G = dynamic_cast<TcxGroupViewInfo*>(ARow)) return G;
  return ARow->Parent();
}

void TcxCustomFilterControl::RemoveRows() {
  while (FRoot->RowCount() > 0) delete FRoot->Rows(FRoot->RowCount() - 1);
  FRows.assign(1, FRoot.get());
  FFocusedRow = FRoot.get();
  FFocusedValue = 0;
}

void TcxCustomFilterControl::AddGroupToFlatList(TcxGroupViewInfo* AGroup) {
  FRows.push_back(AGroup);
  for (int I = 0; I < AGroup->RowCount(); ++I) {
    TcxCustomRowViewInfo* Row = AGroup->Rows(I);
    if (auto* G = dynamic_cast<TcxGroupViewInfo*>(Row)) AddGroupToFlatList(G);
    else FRows.push_back(Row);
  }
}

void TcxCustomFilterControl::BuildFlatList() {
  FRows.clear();
  AddGroupToFlatList(FRoot.get());
}

void TcxCustomFilterControl::Clear() {
  RemoveRows();
  FRoot->SetBoolOperator(fbkAnd);
  FCriteria->BeginUpdate();
  try {
    FCriteria->Clear();
  } catch (...) {
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

void TcxCustomFilterControl::BuildGroupRows(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList) {
  for (int I = 0; I < AList->GetCount(); ++I) {
    TcxCustomFilterCriteriaItem* Node = AList->GetItem(I);
    if (Node->IsItemList()) {
      auto* List = static_cast<TcxFilterCriteriaItemList*>(Node);
      BuildGroupRows(new TcxGroupViewInfo(this, List, AGroup), List);
    } else {
      auto* Condition = new TcxConditionViewInfo(this, static_cast<TcxFilterCriteriaItem*>(Node), AGroup);
      try {
        Condition->InitFromCriteriaItem(static_cast<TcxFilterCriteriaItem*>(Node));
      } catch (...) {
        delete Condition;
        throw;
      }
    }
  }
}

void TcxCustomFilterControl::RebuildRows() {
  RemoveRows();
  FRoot->SetBoolOperator(FCriteria->Root()->BoolOperatorKind());
  try {
    BuildGroupRows(FRoot.get(), FCriteria->Root());
  } catch (...) {
    BuildFlatList();
    throw;
  }
  BuildFlatList();
  Invalidate();
}

bool TcxCustomFilterControl::AllRowsComplete() {
  return std::all_of(FRows.begin(), FRows.end(), [](TcxCustomRowViewInfo* R) { return R->IsComplete(); });
}

void TcxCustomFilterControl::AddCriteriaItem(TcxFilterCriteriaItemList* AList, TcxConditionViewInfo* C) {
  auto TextOf = [](const TcxValueInfo& V) { return V.Value.IsNull() ? BlankText() : V.DisplayText; };
  const int Op = C->Operator();
  Variant Value = C->Values(0).Value;
  String Text;
  if (Op == fcoBlanks || Op == fcoNonBlanks) {
    Text = BlankText();
  } else if (IsRangeOperator(Op)) {
    const TcxValueInfo* A = &C->Values(0);
    const TcxValueInfo* B = C->ValueCount() > 1 ? &C->Values(1) : A;
    if (cxVarCompare(A->Value, B->Value) > 0) std::swap(A, B);
    Value = VarArrayCreate({0, 1}, varVariant);
    Value.PutElement(0, A->Value);
    Value.PutElement(1, B->Value);
    Text = TextOf(*A) + ";" + TextOf(*B);
  } else if (IsListOperator(Op)) {
    Value = VarArrayCreate({0, C->ValueCount() - 1}, varVariant);
    for (int I = 0; I < C->ValueCount(); ++I) {
      Value.PutElement(I, C->Values(I).Value);
      if (I > 0) Text += ";";
      Text += TextOf(C->Values(I));
    }
  } else if (Op == fcoEqual || Op == fcoNotEqual) {
    Text = TextOf(C->Values(0));
  } else {
    const bool Blank = Value.IsNull() || (VarIsStr(Value) && Value.AsString().empty());
    Text = Blank ? BlankText() : C->Values(0).DisplayText;
  }
  FCriteria->AddItem(AList, C->ItemLink(), FilterOperatorToKind(Op), Value, Text);
}

void TcxCustomFilterControl::FillCriteriaList(TcxFilterCriteriaItemList* AList, TcxGroupViewInfo* AGroup) {
  AList->SetBoolOperatorKind(AGroup->BoolOperator());
  for (int I = 0; I < AGroup->RowCount(); ++I) {
    TcxCustomRowViewInfo* Row = AGroup->Rows(I);
    if (auto* G = dynamic_cast<TcxGroupViewInfo*>(Row)) FillCriteriaList(AList->AddItemList(fbkAnd), G);
    else AddCriteriaItem(AList, static_cast<TcxConditionViewInfo*>(Row));
  }
}

void TcxCustomFilterControl::BuildCriteria() {
  if (!AllRowsComplete()) return;
  FCriteria->BeginUpdate();
  try {
    FCriteria->Clear();
    FillCriteriaList(FCriteria->Root(), FRoot.get());
  } catch (...) {
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

void TcxCustomFilterControl::RebuildFromLinkCriteria() {
  FCriteria->Assign(FLink->FilterCriteria());
  RebuildRows();
}

void TcxCustomFilterControl::ApplyFilter() {
  if (FLink == nullptr) return;
  TcxFilterCriteria* LinkCriteria = FLink->FilterCriteria();
  if (LinkCriteria == nullptr) return;
  BuildCriteria();
  const bool Other = LinkCriteria != FCriteria.get();
  try {
    if (Other) {
      // Only the tree goes over; the link's options and events stay its own.
      TMemoryStream Tree;
      FCriteria->WriteData(&Tree);
      Tree.SetPosition(0);
      LinkCriteria->ReadData(&Tree);
    }
    if (OnApplyFilter) OnApplyFilter(this);
  } catch (...) {
    if (Other) RebuildFromLinkCriteria();
    throw;
  }
  if (Other) RebuildFromLinkCriteria();
}

void TcxCustomFilterControl::AddCondition(TcxCustomRowViewInfo* ARow) {
  if (!HasItems()) return;
  TcxGroupViewInfo* Target = GroupOf(ARow != nullptr ? ARow : FRows.back());
  auto* Condition = new TcxConditionViewInfo(this, nullptr, Target);
  SelectItem(Condition, -1);
  FFocusedRow = Condition;
  FFocusedValue = 0;
  BuildFlatList();
}

void TcxCustomFilterControl::AddGroup() {
  if (!HasItems()) return;
  auto* Group = new TcxGroupViewInfo(this, nullptr, GroupOf(FFocusedRow));
  AddCondition(Group);
}

void TcxCustomFilterControl::RemoveRow() {
  if (!HasItems() || FFocusedRow == nullptr || FFocusedRow == FRoot.get()) return;
  TcxCustomRowViewInfo* Row = FFocusedRow;
  while (Row->Parent() != FRoot.get() && Row->Parent()->RowCount() == 1) Row = Row->Parent();
  const auto It = std::find(FRows.begin(), FRows.end(), Row);
  TcxCustomRowViewInfo* Previous = It != FRows.begin() && It != FRows.end() ? *(It - 1) : FRoot.get();
  delete Row;
  FFocusedRow = Previous;
  FFocusedValue = 0;
  BuildFlatList();
  Invalidate();
}

void TcxCustomFilterControl::AddValue() {
  auto* C = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!HasItems() || C == nullptr || !IsListOperator(C->Operator())) return;
  C->FValues.emplace_back();
  FFocusedValue = C->ValueCount() - 1;
}

void TcxCustomFilterControl::RemoveValue() {
  auto* C = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!HasItems() || C == nullptr || !IsListOperator(C->Operator()) || C->ValueCount() < 2) return;
  if (FFocusedValue < 0 || FFocusedValue >= C->ValueCount()) return;
  C->FValues.erase(C->FValues.begin() + FFocusedValue);
  FFocusedValue = std::max(0, FFocusedValue - 1);
}

void TcxCustomFilterControl::SelectItem(TcxConditionViewInfo* ACondition, int AIndex) {
  if (!HasItems() || ACondition == nullptr) return;
  if (AIndex >= 0 && AIndex == ACondition->FItemIndex) return;
  if (AIndex < 0 || AIndex >= FLink->ItemCount()) AIndex = 0;
  ACondition->FItemIndex = AIndex;
  ACondition->FItemLink = FLink->ItemLinkOf(AIndex);
  ACondition->FItemCaption = FLink->ItemCaption(AIndex);
  ACondition->UpdateEditorProperties();
  const TcxFilterControlOperators Ops = ACondition->SupportedOperators();
  ACondition->FOperator = cxFilterOperatorIn(fcoLike, Ops) && IsStringType(ACondition->ValueType())
                              ? int(fcoLike)
                              : LowestCode(Ops);
  ACondition->ResetValues();
}

void TcxCustomFilterControl::SelectOperator(TcxConditionViewInfo* ACondition, int ACode) {
  if (!HasItems() || ACondition == nullptr) return;
  ACondition->FOperator = ACode;
  auto& Values = ACondition->FValues;
  if (!ACondition->HasValues()) {
    Values.assign(1, TcxValueInfo());
  } else if (IsRangeOperator(ACode)) {
    if (Values.size() > 2) Values.resize(2);
    if (Values.size() < 2) Values.emplace_back();
  } else if (!IsListOperator(ACode)) {
    if (Values.size() > 1) Values.resize(1);
    if (Values.empty()) Values.emplace_back();
  }
  if (ACondition->HasValues()) {
    FFocusedRow = ACondition;
    FFocusedValue = 0;
  }
}

void TcxCustomFilterControl::SelectBoolOperator(TcxGroupViewInfo* AGroup, TcxFilterBoolOperatorKind AKind) {
  if (!HasItems() || AGroup == nullptr || AKind > fbkNotOr) return;
  AGroup->SetBoolOperator(AKind);
}

String TcxCustomFilterControl::FilterDisplayText() {
  BuildCriteria();
  return FCriteria->Root()->GetCount() == 0 ? String() : FCriteria->FilterCaption();
}

String TcxCustomFilterControl::FilterExpressionText() {
  BuildCriteria();
  return FCriteria->Root()->GetCount() == 0 ? String() : FCriteria->FilterText();
}

void TcxCustomFilterControl::SaveToStream(TStream* AStream) {
  BuildCriteria();
  FCriteria->WriteData(AStream);
}

void TcxCustomFilterControl::SaveToFile(const String& AFileName) {
  // The filter is made in memory first, so a filter that cannot be built leaves an existing
  // file as it was.
  TMemoryStream Data;
  SaveToStream(&Data);
  TFileStream File(AFileName, fmCreate);
  Data.SetPosition(0);
  File.CopyFrom(&Data, Data.Size());
}

void TcxCustomFilterControl::LoadFromStream(TStream* AStream) {
  if (!HasItems()) RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
  // A damaged or foreign stream leaves the builder with the filter it had.
  TMemoryStream Backup;
  FCriteria->WriteData(&Backup);
  try {
    Clear();
    FCriteria->ReadData(AStream);
    RebuildRows();
  } catch (const std::exception& E) {
    Backup.SetPosition(0);
    try {
      FCriteria->ReadData(&Backup);
      RebuildRows();
    } catch (...) {
      Clear();
    }
    if (dynamic_cast<const EcxFilterControlError*>(&E) != nullptr) throw;
    RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
  }
}

void TcxCustomFilterControl::LoadFromFile(const String& AFileName) {
  TFileStream File(AFileName, fmOpenRead);
  LoadFromStream(&File);
}

// ---------------------------------------------------------------------------------------------
// TcxFilterControl

TcxFilterControl::~TcxFilterControl() {
  if (FLinkComponent != nullptr) FLinkComponent->RemoveFreeNotification(this);
}

void TcxFilterControl::SetLinkComponent(TComponent* Value) {
  if (Value == nullptr) {
    if (FLinkComponent != nullptr) FLinkComponent->RemoveFreeNotification(this);
    FLinkComponent = nullptr;
    SetLink(nullptr);
    Clear();
    return;
  }
  auto* Link = dynamic_cast<IcxFilterControl*>(Value);
  if (Link == nullptr) return;
  if (FLinkComponent != nullptr) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = Value;
  FLinkComponent->FreeNotification(this);
  SetLink(Link);
  TcxFilterCriteria* LinkCriteria = Link->FilterCriteria();
  if (LinkCriteria == nullptr) {
    Clear();
    return;
  }
  if (LinkCriteria != Criteria()) Criteria()->Assign(LinkCriteria);
  RebuildRows();
}

void TcxFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomFilterControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinkComponent) {
    FLinkComponent = nullptr;
    SetLink(nullptr);
    Clear();
  }
}
