#include "suite/grid/cxFilterControl.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/rtl/Streams.h"
#include "suite/data/cxDataStorage.h"
#include "suite/data/cxVariants.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Menus.h"
#include "platform/rtl/StringList.h"
#include "suite/editors/cxDropDownEdit.h"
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
  if (Value.IsArray()) {
    // A row holds single values: a range or a list one per element, any other operator one.
    // An array elsewhere (a file written by hand, a condition over several fields) or inside
    // the array is nothing a row can show, edit or write out again.
    const int Low = VarArrayLowBound(Value, 1), High = VarArrayHighBound(Value, 1);
    const bool Fits = IsRangeOperator(FOperator) ? High - Low == 1 : IsListOperator(FOperator) && High >= Low;
    if (!Fits) RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
    const std::vector<String> Texts = cxParseListText(AItem->DisplayValue());
    for (int I = Low; I <= High; ++I) {
      if (Value[I].IsArray()) RaiseFilterControlError(cxLoadResourceString(&cxSFilterErrorBuilding));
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
  FFocus.HitTest = fhtBoolOperator;
  static const TColor Colors[] = {clRed, clGreen, clMaroon, clBlue};
  for (int I = 0; I < 4; ++I) {
    FFonts[I] = std::make_unique<TFont>();
    FFonts[I]->Assign(Font());
    FFonts[I]->SetColor(Colors[I]);
    if (I < 3) FFonts[I]->SetStyle(TFontStyles{fsUnderline});
  }
  FEditList = std::make_unique<TcxInplaceEditList>();
  FNullString = cxLoadResourceString(&cxSFilterNullString);
  SetWantedKeys(TcxDialogKeyKinds{dkkArrows, dkkChars});
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(Left(), Top(), 300, 200);
}

TcxCustomFilterControl::~TcxCustomFilterControl() {
  if (FListBox != nullptr) {
    // An open list must not call back into a builder that is going away.
    FListBox->Properties()->OnCloseUp = nullptr;
    FListBox->Properties()->OnPopup = nullptr;
    delete FListBox;
    FListBox = nullptr;
  }
  if (FValueEditor != nullptr) FValueEditor->SetParent(nullptr);
  FValueEditor = nullptr;
  FEditList.reset();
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
  if (FValueEditor != nullptr) EndValueEditing(false);
  while (FRoot->RowCount() > 0) delete FRoot->Rows(FRoot->RowCount() - 1);
  FRows.assign(1, FRoot.get());
  FFocusedRow = FRoot.get();
  FFocusedValue = 0;
  FFocus.HitTest = fhtBoolOperator;
  FHot = TcxFilterControlHitTestInfo();
  FTopRow = 0;
  FLeftOffset = 0;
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
  LayoutChanged();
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
  LayoutChanged();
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
  if (FValueEditor != nullptr) EndValueEditing(true);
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
  BuildFlatList();
  SetFocusedPart(Condition, fhtItem);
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
  FHot = TcxFilterControlHitTestInfo();
  BuildFlatList();
  SetFocusedPart(Previous, dynamic_cast<TcxGroupViewInfo*>(Previous) ? fhtBoolOperator : fhtItem);
}

void TcxCustomFilterControl::AddValue() {
  auto* C = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!HasItems() || C == nullptr || !IsListOperator(C->Operator())) return;
  C->FValues.emplace_back();
  SetFocusedPart(C, fhtValue, C->ValueCount() - 1);
  FLeftOffset = std::max(0, FMaxRowWidth - ClientWidth() + 2);
  LayoutChanged();
}

void TcxCustomFilterControl::RemoveValue() {
  auto* C = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!HasItems() || C == nullptr || !IsListOperator(C->Operator()) || C->ValueCount() < 2) return;
  if (FFocusedValue < 0 || FFocusedValue >= C->ValueCount()) return;
  C->FValues.erase(C->FValues.begin() + FFocusedValue);
  SetFocusedPart(C, fhtValue, std::max(0, FFocusedValue - 1));
}

void TcxCustomFilterControl::SelectItem(TcxConditionViewInfo* ACondition, int AIndex) {
  if (!HasItems() || ACondition == nullptr) return;
  if (AIndex >= 0 && AIndex == ACondition->FItemIndex) return;
  if (AIndex < 0 || AIndex >= FLink->ItemCount()) {
    // A new condition takes the first item the list offers.
    AIndex = 0;
    while (AIndex + 1 < FLink->ItemCount() && !FLink->ItemFilterable(AIndex)) ++AIndex;
  }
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
  if (ACondition->HasValues()) SetFocusedPart(ACondition, fhtValue, 0);
  else LayoutChanged();
}

void TcxCustomFilterControl::SelectBoolOperator(TcxGroupViewInfo* AGroup, TcxFilterBoolOperatorKind AKind) {
  if (!HasItems() || AGroup == nullptr || AKind > fbkNotOr) return;
  AGroup->SetBoolOperator(AKind);
  LayoutChanged();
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

// ---------------------------------------------------------------------------------------------
// Layout

int TcxCustomRowViewInfo::RowWidth() { return FButtonRect.Width() + FIndent + 5 + 16; }

void TcxCustomRowViewInfo::Calculate(const TRect& ARowRect) {
  TcxCustomFilterControl* C = FControl;
  TcxCanvas* Canvas = C->ViewCanvas();
  FRowRect = ARowRect;
  const int H = C->RowHeight();
  FIndent = FLevel * H;
  Canvas->Font()->Assign(C->Font());
  const int Width = FParent == nullptr ? Canvas->TextWidth(FButtonText + "00")
                                       : Canvas->TextWidth("0") * int(FButtonText.size());
  const int Top = ARowRect.Top + 2;
  FButtonRect = TRect{ARowRect.Left + FIndent + 4, Top, ARowRect.Left + FIndent + 4 + Width, Top + H - 4};
  const TcxFilterControlHitTestInfo& Focus = C->FocusInfo();
  const TcxFilterControlHitTestInfo& Hot = C->HotInfo();
  if (!C->HasItems() || !C->Enabled()) FButtonState = cxbsDisabled;
  else if (C->FocusedRow() == this && Focus.HitTest == fhtButton) FButtonState = cxbsDefault;
  else if (C->HotTrackAllowed() && Hot.Row == this && Hot.HitTest == fhtButton) FButtonState = cxbsHot;
  else FButtonState = cxbsNormal;
}

void TcxCustomRowViewInfo::HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  if (PtInRect(FButtonRect, P)) AInfo.HitTest = fhtButton;
}

namespace {
// A text's rectangle: left at X, centred vertically in the row, one pixel around.
TRect WordRect(TcxCanvas* ACanvas, TFont* AFont, const String& AText, int X, const TRect& ARow) {
  ACanvas->Font()->Assign(AFont);
  const TSize Size = ACanvas->TextExtent(AText.empty() ? String(" ") : AText);
  const int Top = ARow.Top + (ARow.Height() - Size.cy - 2) / 2;
  return TRect{X, Top, X + Size.cx + 2, Top + Size.cy + 2};
}
}  // namespace

void TcxGroupViewInfo::Calculate(const TRect& ARowRect) {
  TcxCustomRowViewInfo::Calculate(ARowRect);
  TcxCanvas* Canvas = FControl->ViewCanvas();
  FBoolOperatorRect = WordRect(Canvas, FControl->PartFont(0), BoolOperatorText(), FButtonRect.Right + 8, ARowRect);
  FCaptionRect = WordRect(Canvas, FControl->Font(), FCaption, FBoolOperatorRect.Right + 8, ARowRect);
}

int TcxGroupViewInfo::RowWidth() {
  return FButtonRect.Width() + FIndent + 5 + FBoolOperatorRect.Width() + FCaptionRect.Width() + 16;
}

void TcxGroupViewInfo::HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  TcxCustomRowViewInfo::HitTest(P, AInfo);
  if (AInfo.HitTest == fhtNone && PtInRect(FBoolOperatorRect, P)) AInfo.HitTest = fhtBoolOperator;
}

String TcxConditionViewInfo::ValueText(int AIndex) const {
  const TcxValueInfo& V = Values(AIndex);
  if (V.Value.IsNull()) return FControl->NullString();
  if (FFilterHelper != nullptr && FFilterHelper->ShowsDisplayText()) return V.DisplayText;
  return V.DisplayText.empty() ? V.Value.AsString() : V.DisplayText;
}

void TcxConditionViewInfo::Calculate(const TRect& ARowRect) {
  TcxCustomRowViewInfo::Calculate(ARowRect);
  TcxCanvas* Canvas = FControl->ViewCanvas();
  FItemRect = WordRect(Canvas, FControl->PartFont(1), FItemCaption, FButtonRect.Right + 8, ARowRect);
  FOperatorRect = WordRect(Canvas, FControl->PartFont(2), OperatorText(), FItemRect.Right + 8, ARowRect);
  CalculateValues();
}

void TcxConditionViewInfo::CalculateValues() {
  FAddValueRect = TRect{};
  if (!HasValues()) {
    for (TcxValueInfo& V : FValues) V.Rect = TRect{};
    return;
  }
  TcxCustomFilterControl* C = FControl;
  TcxCanvas* Canvas = C->ViewCanvas();
  TFont* Font = C->PartFont(3);
  Canvas->Font()->Assign(Font);
  const bool Range = IsRangeOperator(FOperator), List = IsListOperator(FOperator);
  int X = FOperatorRect.Right + 8;
  if (List) X += Canvas->TextWidth("(");
  const String Separator = ValuesSeparator();
  const TcxFilterControlHitTestInfo& Focus = C->FocusInfo();
  const TcxFilterControlHitTestInfo& Hot = C->HotInfo();
  for (int I = 0; I < ValueCount(); ++I) {
    const bool Active = C->HotTrackAllowed() &&
                        ((Hot.Row == this && Hot.HitTest == fhtValue && Hot.ValueIndex == I &&
                          C->DropDownState() == fddNone) ||
                         (C->Focused() && C->FocusedRow() == this && Focus.HitTest == fhtValue &&
                          C->FocusedValue() == I));
    Canvas->Font()->Assign(Font);
    TRect R = WordRect(Canvas, Font, ValueText(I), X, FRowRect);
    R.Right += 4;  // the editor's text margins
    if (Active) R.Right = std::max(R.Right, R.Left + C->MinValueWidthForLayout());
    FValues[size_t(I)].Rect = R;
    X = R.Right + ((Range || List) ? Canvas->TextWidth(Separator) + 8 : 4);
  }
  if (List) {
    const TRect& Last = FValues.back().Rect;
    const int Left = Last.Right + Canvas->TextWidth(")0");
    const int Top = FRowRect.Top + 2;
    FAddValueRect = TRect{Left, Top, Left + Canvas->TextWidth("000"), Top + C->RowHeight() - 4};
    if (!C->HasItems() || !C->Enabled()) FAddValueState = cxbsDisabled;
    else if (C->FocusedRow() == this && Focus.HitTest == fhtAddValue) FAddValueState = cxbsDefault;
    else if (C->HotTrackAllowed() && Hot.Row == this && Hot.HitTest == fhtAddValue) FAddValueState = cxbsHot;
    else FAddValueState = cxbsNormal;
  }
}

int TcxConditionViewInfo::RowWidth() {
  int Values = 0;
  if (IsListOperator(FOperator)) Values = FAddValueRect.Right - FOperatorRect.Right;
  else if (HasValues() && !FValues.empty()) Values = FValues.back().Rect.Right - FOperatorRect.Right;
  return FButtonRect.Width() + FIndent + 5 + FItemRect.Width() + FOperatorRect.Width() + Values + 16;
}

void TcxConditionViewInfo::HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) {
  TcxCustomRowViewInfo::HitTest(P, AInfo);
  if (AInfo.HitTest != fhtNone) return;
  if (PtInRect(FItemRect, P)) AInfo.HitTest = fhtItem;
  else if (PtInRect(FOperatorRect, P)) AInfo.HitTest = fhtOperator;
  else if (PtInRect(FAddValueRect, P)) AInfo.HitTest = fhtAddValue;
  else if (HasValues())
    for (int I = 0; I < ValueCount(); ++I)
      if (PtInRect(FValues[size_t(I)].Rect, P)) {
        AInfo.HitTest = fhtValue;
        AInfo.ValueIndex = I;
        break;
      }
}

bool TcxCustomFilterControl::HotTrackAllowed() {
  return Enabled() && HasItems() && (FHotTrackOnUnfocused || IsFocusedInside());
}

bool TcxCustomFilterControl::IsFocusedInside() {
  return Focused() || (FValueEditor != nullptr && FValueEditor->IsEditFocused()) ||
         (FListBox != nullptr && FListBox->Focused());
}

TcxConditionViewInfo* TcxCustomFilterControl::FocusedCondition() const {
  return dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
}

TcxCanvas* TcxCustomFilterControl::ViewCanvas() {
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  }
  const int W = std::max(1, Width()), H = std::max(1, Height());
  if (FBitmap->Width() != W || FBitmap->Height() != H) FBitmap->SetSize(W, H);
  return FBitmapCanvas.get();
}

void TcxCustomFilterControl::Calculate() {
  TcxCanvas* C = ViewCanvas();
  C->Font()->Assign(Font());
  int H = C->TextHeight("Qq");
  for (int I = 0; I < 3; ++I) {
    C->Font()->Assign(FFonts[I].get());
    H = std::max(H, C->TextHeight("Qq"));
  }
  C->Font()->Assign(FFonts[3].get());
  H = std::max(H, C->TextHeight("Yy") + 4);
  FRowHeight = H * 3 / 2;
  C->Font()->Assign(Font());
  FMinValueWidth = 12 * C->TextWidth("0");
  const TRect Client = GetClientBounds();
  TRect R{Client.Left - FLeftOffset, Client.Top - FTopRow * FRowHeight, Client.Right, 0};
  R.Bottom = R.Top + FRowHeight;
  FMaxRowWidth = 0;
  for (TcxCustomRowViewInfo* Row : FRows) {
    Row->Calculate(R);
    FMaxRowWidth = std::max(FMaxRowWidth, Row->RowWidth());
    R.Top += FRowHeight;
    R.Bottom += FRowHeight;
  }
  C->Font()->Assign(Font());
  const int Width = C->TextWidth(cxLoadResourceString(&cxSFilterAddConditionCaption) + "00");
  const int Left = R.Left + FRows.back()->Indent() + 4;
  FAddConditionRect = TRect{Left, R.Top + 2, Left + Width, R.Top + FRowHeight - 2};
  FMaxRowWidth = std::max(FMaxRowWidth, Width + FRows.back()->Indent() + 4);
  if (!HasItems() || !Enabled()) FAddConditionState = cxbsDisabled;
  else if (FFocus.HitTest == fhtAddCondition) FAddConditionState = cxbsDefault;
  else if (HotTrackAllowed() && FHot.HitTest == fhtAddCondition) FAddConditionState = cxbsHot;
  else FAddConditionState = cxbsNormal;
}

int TcxCustomFilterControl::MinValueWidthForLayout() const { return FMinValueWidth; }

void TcxCustomFilterControl::LayoutChanged() {
  if (FCalculating || !HandleAllocated() || FDropDownState == fddItemList ||
      FDropDownState == fddOperatorList || FDropDownState == fddBoolOperatorList)
    return;
  FCalculating = true;
  try {
    Calculate();
    const TRect Client = GetClientBounds();
    while (FTopRow > 0 && Client.Bottom - FAddConditionRect.Bottom >= FRowHeight + 2) {
      --FTopRow;
      Calculate();
    }
    if (FLeftOffset > 0 && Client.Width() - (FMaxRowWidth - FLeftOffset) > 2) {
      FLeftOffset = std::max(0, FMaxRowWidth - Client.Width() + 2);
      Calculate();
    }
  } catch (...) {
    FCalculating = false;
    throw;
  }
  FCalculating = false;
  UpdateScrollBars();
  Invalidate();
}

TcxFilterControlHitTestInfo TcxCustomFilterControl::HitTestAt(TPoint P, TShiftState AShift) {
  TcxFilterControlHitTestInfo Info;
  Info.Mouse = P;
  Info.Shift = AShift;
  Info.Row = FFocusedRow != nullptr ? FFocusedRow : FRoot.get();
  if (!PtInRect(GetClientBounds(), P)) return Info;
  if (PtInRect(FAddConditionRect, P)) {
    Info.HitTest = fhtAddCondition;
    return Info;
  }
  for (size_t I = size_t(std::max(0, FTopRow)); I < FRows.size(); ++I)
    if (PtInRect(FRows[I]->RowRect(), P)) {
      Info.Row = FRows[I];
      FRows[I]->HitTest(P, Info);
      break;
    }
  return Info;
}

void TcxCustomFilterControl::BoundsChanged() {
  TcxControl::BoundsChanged();
  LayoutChanged();
}

void TcxCustomFilterControl::FontChanged() {
  TcxControl::FontChanged();
  for (auto& F : FFonts) {
    if (!F) continue;
    F->SetName(Font()->Name());
    F->SetHeight(Font()->Height());
    F->SetCharset(Font()->Charset());
  }
  LayoutChanged();
}

void TcxCustomFilterControl::SetNullString(const String& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  LayoutChanged();
}

void TcxCustomFilterControl::SetShowLevelLines(bool Value) {
  if (FShowLevelLines == Value) return;
  FShowLevelLines = Value;
  Invalidate();
}

void TcxCustomFilterControl::SetWantTabs(bool Value) {
  FWantTabs = Value;
  TcxDialogKeyKinds Keys{dkkArrows, dkkChars};
  if (Value) Keys.Include(dkkTab);
  SetWantedKeys(Keys);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TcxCustomFilterControl::DrawText(const String& AText, int X, int Y, TFont* AFont, bool AOpaque) {
  TCanvas* C = ViewCanvas()->Canvas();
  C->Font()->Assign(AFont);
  C->Brush()->SetStyle(AOpaque ? bsSolid : bsClear);
  if (AOpaque) C->Brush()->SetColor(Color());
  if (!HasItems() || !Enabled()) {
    C->Font()->SetColor(clBtnHighlight);
    C->TextOut(X + 1, Y + 1, AText);
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(clBtnShadow);
  }
  C->TextOut(X, Y, AText);
  C->Brush()->SetStyle(bsSolid);
}

void TcxCustomFilterControl::DrawLevelLines(TcxCustomRowViewInfo* ARow) {
  TcxGroupViewInfo* Parent = ARow->Parent();
  if (Parent == nullptr) return;
  const TRect& R = ARow->RowRect();
  const int Half = ARow->ButtonRect().Width() / 2;
  const int H = FRowHeight / 2;
  auto Dotted = [&](int X1, int Y1, int X2, int Y2) {
    for (int X = X1; X <= X2; ++X)
      for (int Y = Y1; Y <= Y2; ++Y)
        if ((X + Y) % 2 == 0) ViewCanvas()->SetPixel(X, Y, cl3DDkShadow);
  };
  auto IsLast = [](TcxCustomRowViewInfo* ARowInfo) {
    TcxGroupViewInfo* P = ARowInfo->Parent();
    return P == nullptr || P->Rows(P->RowCount() - 1) == ARowInfo;
  };
  const int X = Parent->ButtonRect().Left + Half;
  Dotted(X, R.Top, X, R.Top + H - 1);
  if (!IsLast(ARow)) Dotted(X, R.Top + H, X, R.Top + 2 * H);
  Dotted(X, R.Top + H, ARow->ButtonRect().Left - 3, R.Top + H);
  for (TcxCustomRowViewInfo* A = Parent; A->Parent() != nullptr; A = A->Parent())
    if (!IsLast(A)) {
      const int AX = A->Parent()->ButtonRect().Left + Half;
      Dotted(AX, R.Top, AX, R.Bottom - 1);
    }
}

void TcxCustomFilterControl::DrawRow(TcxCustomRowViewInfo* ARow) {
  TcxCanvas* C = ViewCanvas();
  C->SetBrushColor(Color());
  C->FillRect(ARow->RowRect());
  if (FShowLevelLines && ARow->Level() > 0) DrawLevelLines(ARow);
  C->Font()->Assign(Font());
  GetPainterClass()->DrawButton(C, ARow->ButtonRect(), ARow->ButtonText(), ARow->ButtonState());
  if (auto* G = dynamic_cast<TcxGroupViewInfo*>(ARow)) {
    DrawText(G->Caption(), G->CaptionRect().Left, G->CaptionRect().Top + 1, Font(), false);
    DrawText(G->BoolOperatorText(), G->BoolOperatorRect().Left + 1, G->BoolOperatorRect().Top + 1, FFonts[0].get(),
             false);
    return;
  }
  auto* Cond = static_cast<TcxConditionViewInfo*>(ARow);
  DrawText(Cond->ItemCaption(), Cond->ItemRect().Left + 1, Cond->ItemRect().Top + 1, FFonts[1].get(), false);
  DrawText(Cond->OperatorText(), Cond->OperatorRect().Left + 1, Cond->OperatorRect().Top + 1, FFonts[2].get(),
           false);
  if (!Cond->HasValues()) return;
  const bool Range = IsRangeOperator(Cond->Operator()), List = IsListOperator(Cond->Operator());
  for (int I = 0; I < Cond->ValueCount(); ++I) {
    const TRect& R = Cond->Values(I).Rect;
    if (Cond == FFocusedRow && FDropDownState == fddValueEditing && I == FFocusedValue) continue;
    const bool Active = R.Width() >= FMinValueWidth && (FHot.Row == Cond || FFocusedRow == Cond);
    if (Active) {
      C->SetBrushColor(clWindow);
      C->FillRect(R);
    }
    DrawText(Cond->ValueText(I), R.Left + 2, R.Top + 1, FFonts[3].get(), false);
    const bool Last = I == Cond->ValueCount() - 1;
    if (Range && !Last) DrawText(Cond->ValuesSeparator(), R.Right + 4, R.Top + 1, FFonts[2].get(), true);
    if (List && !Last) DrawText(Cond->ValuesSeparator(), R.Right + 2, R.Top + 1, FFonts[3].get(), true);
  }
  if (List) {
    DrawText("(", Cond->OperatorRect().Right + 4, Cond->OperatorRect().Top, FFonts[3].get(), true);
    const TRect& Last = Cond->Values(Cond->ValueCount() - 1).Rect;
    DrawText(")", Last.Right + 3, Last.Top + 1, FFonts[3].get(), true);
    C->Font()->Assign(Font());
    GetPainterClass()->DrawButton(C, Cond->AddValueRect(), "+", Cond->AddValueState());
  }
}

TRect TcxCustomFilterControl::FocusedPartRect() {
  TRect R{};
  if (!HasItems()) {
    R = GetClientBounds();
    InflateRect(R, -2, -2);
    return R;
  }
  if (auto* G = dynamic_cast<TcxGroupViewInfo*>(FFocusedRow)) {
    if (FFocus.HitTest == fhtBoolOperator) R = G->BoolOperatorRect();
  } else if (auto* Cond = FocusedCondition()) {
    if (FFocus.HitTest == fhtItem) R = Cond->ItemRect();
    else if (FFocus.HitTest == fhtOperator) R = Cond->OperatorRect();
    else if (FFocus.HitTest == fhtValue && FFocusedValue >= 0 && FFocusedValue < Cond->ValueCount())
      R = Cond->Values(FFocusedValue).Rect;
  }
  if (!IsRectEmpty(R)) InflateRect(R, 1, 1);
  return R;
}

void TcxCustomFilterControl::Paint() {
  if (FRowHeight == 0) Calculate();
  TcxCanvas* C = ViewCanvas();
  const TRect Client = GetClientBounds();
  C->SetBrushColor(Color());
  C->FillRect(Client);
  for (size_t I = size_t(std::max(0, FTopRow)); I < FRows.size(); ++I) {
    DrawRow(FRows[I]);
    if (FRows[I]->RowRect().Top > Client.Bottom) break;
  }
  C->Font()->Assign(Font());
  GetPainterClass()->DrawButton(C, FAddConditionRect, cxLoadResourceString(&cxSFilterAddConditionCaption),
                                FAddConditionState);
  const TRect Focus = FocusedPartRect();
  if (!IsRectEmpty(Focus) && IsFocusedInside()) C->DrawFocusRect(Focus);
  GetPainterClass()->DrawControlBorder(C, GetBounds());
  const TRect All{0, 0, Width(), Height()};
  Canvas()->CopyRect(All, FBitmap->Canvas(), All);
}

// ---------------------------------------------------------------------------------------------
// Focus moves

void TcxCustomFilterControl::SetFocusedPart(TcxCustomRowViewInfo* ARow, Byte APart, int AValueIndex) {
  FFocusedRow = ARow != nullptr ? ARow : FRoot.get();
  FFocus.HitTest = APart;
  FFocus.Row = FFocusedRow;
  FFocusedValue = std::max(0, AValueIndex);
  FFocus.ValueIndex = APart == fhtValue ? FFocusedValue : -1;
  MakeFocusedVisible();
}

void TcxCustomFilterControl::MakeFocusedVisible() {
  if (!HandleAllocated()) return;
  Calculate();
  const TRect Client = GetClientBounds();
  const auto It = std::find(FRows.begin(), FRows.end(), FFocusedRow);
  const int Index = It == FRows.end() ? 0 : int(It - FRows.begin());
  if (Index < FTopRow) {
    FTopRow = Index;
  } else {
    auto Bottom = [&] {
      return FFocus.HitTest == fhtAddCondition ? FAddConditionRect.Bottom : FFocusedRow->RowRect().Bottom;
    };
    while (FRowHeight > 0 && Bottom() > Client.Bottom && FTopRow < int(FRows.size())) {
      ++FTopRow;
      Calculate();
    }
  }
  TRect R = FocusedPartRect();
  if (FFocus.HitTest == fhtButton) {
    R = FFocusedRow->ButtonRect();
    if (FFocusedRow == FRoot.get()) R.Left -= 4;
  } else if (FFocus.HitTest == fhtAddCondition) {
    R = FAddConditionRect;
  } else if (FFocus.HitTest == fhtAddValue && FocusedCondition() != nullptr) {
    R = FocusedCondition()->AddValueRect();
  }
  if (!IsRectEmpty(R) && HasItems()) {
    int Shift = 0;
    if (R.Right > Client.Right - 2) Shift = R.Right - (Client.Right - 2);
    if (R.Left - Shift < Client.Left) Shift = R.Left - Client.Left;
    FLeftOffset = std::max(0, FLeftOffset + Shift);
  }
  LayoutChanged();
}

void TcxCustomFilterControl::MoveRight(bool AWrap) {
  auto* Cond = FocusedCondition();
  switch (FFocus.HitTest) {
    case fhtButton: SetFocusedPart(FFocusedRow, Cond != nullptr ? fhtItem : fhtBoolOperator); break;
    case fhtItem: SetFocusedPart(FFocusedRow, fhtOperator); break;
    case fhtOperator:
      if (Cond != nullptr && Cond->HasValues()) SetFocusedPart(Cond, fhtValue, 0);
      else if (AWrap) MoveDown(true);
      break;
    case fhtValue:
      if (Cond != nullptr && FFocusedValue < Cond->ValueCount() - 1) SetFocusedPart(Cond, fhtValue, FFocusedValue + 1);
      else if (Cond != nullptr && IsListOperator(Cond->Operator())) SetFocusedPart(Cond, fhtAddValue);
      else if (AWrap) MoveDown(true);
      break;
    case fhtBoolOperator:
    case fhtAddValue:
      if (AWrap) MoveDown(true);
      break;
    case fhtAddCondition:
      if (!AWrap) {
        TcxCustomRowViewInfo* Last = FRows.back();
        SetFocusedPart(Last, dynamic_cast<TcxGroupViewInfo*>(Last) ? fhtBoolOperator : fhtItem);
      }
      break;
    default: break;
  }
}

void TcxCustomFilterControl::MoveLeft(bool AWrap) {
  auto* Cond = FocusedCondition();
  switch (FFocus.HitTest) {
    case fhtBoolOperator:
    case fhtItem: SetFocusedPart(FFocusedRow, fhtButton); break;
    case fhtOperator: SetFocusedPart(FFocusedRow, fhtItem); break;
    case fhtValue:
      if (FFocusedValue > 0) SetFocusedPart(FFocusedRow, fhtValue, FFocusedValue - 1);
      else SetFocusedPart(FFocusedRow, fhtOperator);
      break;
    case fhtAddValue:
      if (Cond != nullptr) SetFocusedPart(Cond, fhtValue, Cond->ValueCount() - 1);
      break;
    case fhtButton:
      if (AWrap) MoveUp(true);
      break;
    case fhtAddCondition: MoveUp(AWrap); break;
    default: break;
  }
}

void TcxCustomFilterControl::MoveDown(bool AWrap) {
  if (FFocus.HitTest == fhtAddCondition) return;
  const auto It = std::find(FRows.begin(), FRows.end(), FFocusedRow);
  if (It == FRows.end() || It + 1 == FRows.end()) {
    SetFocusedPart(FFocusedRow, fhtAddCondition);
    return;
  }
  TcxCustomRowViewInfo* Next = *(It + 1);
  SetFocusedPart(Next, AWrap ? fhtButton : (dynamic_cast<TcxGroupViewInfo*>(Next) ? fhtBoolOperator : fhtItem));
}

void TcxCustomFilterControl::MoveUp(bool AWrap) {
  TcxCustomRowViewInfo* Previous;
  if (FFocus.HitTest == fhtAddCondition) {
    Previous = FRows.back();
  } else {
    const auto It = std::find(FRows.begin(), FRows.end(), FFocusedRow);
    if (It == FRows.end() || It == FRows.begin()) return;
    Previous = *(It - 1);
  }
  auto* Cond = dynamic_cast<TcxConditionViewInfo*>(Previous);
  if (Cond == nullptr) SetFocusedPart(Previous, fhtBoolOperator);
  else if (!AWrap) SetFocusedPart(Previous, fhtItem);
  else if (!Cond->HasValues()) SetFocusedPart(Previous, fhtOperator);
  else if (IsListOperator(Cond->Operator())) SetFocusedPart(Previous, fhtAddValue);
  else SetFocusedPart(Previous, fhtValue, Cond->ValueCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

void TcxCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (!HasItems()) return;
  if (FDropDownState == fddItemList || FDropDownState == fddOperatorList || FDropDownState == fddBoolOperatorList) {
    // The open list stays with the builder's focus: it takes the keys that choose in it.
    const int Count = FListBox->Properties()->Items()->Count();
    switch (Key) {
      case VK_UP: FListBox->SetItemIndex(std::max(0, FListBox->ItemIndex() - 1)); break;
      case VK_DOWN: FListBox->SetItemIndex(std::min(Count - 1, FListBox->ItemIndex() + 1)); break;
      case VK_RETURN:
      case VK_SPACE: FListBox->CloseUp(true); break;
      case VK_ESCAPE:
        FListCancelled = true;
        FListBox->CloseUp(false);
        break;
      default: return;
    }
    Key = 0;
    FSwallowChar = true;
    return;
  }
  switch (Key) {
    case VK_TAB:
      if (Shift.Contains(ssCtrl)) break;
      if (Shift.Contains(ssShift)) MoveLeft(true);
      else MoveRight(true);
      Key = 0;
      break;
    case VK_LEFT: MoveLeft(); break;
    case VK_RIGHT: MoveRight(); break;
    case VK_UP: MoveUp(); break;
    case VK_DOWN: MoveDown(); break;
    case VK_INSERT:
      if (Shift.Empty()) AddCondition(FFocusedRow);
      break;
    case VK_DELETE:
      if (Shift.Contains(ssCtrl)) {
        auto* Cond = FocusedCondition();
        if (Cond != nullptr && FFocus.HitTest == fhtValue && IsListOperator(Cond->Operator()) &&
            Cond->ValueCount() > 1)
          RemoveValue();
        else
          RemoveRow();
      }
      break;
    default: break;
  }
}

void TcxCustomFilterControl::KeyPress(char32_t& Key) {
  TcxControl::KeyPress(Key);
  if (FSwallowChar) {
    FSwallowChar = false;
    Key = 0;
    return;
  }
  if (!HasItems() || Key == 0) return;
  if (Key == U'\r' || Key == U' ') {
    switch (FFocus.HitTest) {
      case fhtButton: ShowRowMenu(); break;
      case fhtBoolOperator: ShowBoolOperatorList(); break;
      case fhtItem: ShowItemList(); break;
      case fhtOperator: ShowOperatorList(); break;
      case fhtValue: StartValueEditing(); break;
      case fhtAddCondition: AddCondition(nullptr); break;
      case fhtAddValue: AddValue(); break;
      default: break;
    }
    Key = 0;
  } else if (Key != 27 && FFocus.HitTest == fhtValue) {
    StartValueEditing(Key);
    Key = 0;
  }
}

void TcxCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!HasItems()) return;
  FHot = HitTestAt({X, Y}, Shift);
  if (FHot.HitTest == fhtNone || FDropDownState != fddNone || Button != mbLeft) return;
  SetFocusedPart(FHot.Row, FHot.HitTest, FHot.ValueIndex);
  switch (FHot.HitTest) {
    case fhtButton: ShowRowMenu(); break;
    case fhtBoolOperator: ShowBoolOperatorList(); break;
    case fhtItem: ShowItemList(); break;
    case fhtOperator: ShowOperatorList(); break;
    case fhtValue: StartValueEditing(); break;
    case fhtAddCondition: AddCondition(nullptr); break;
    case fhtAddValue: AddValue(); break;
    default: break;
  }
}

void TcxCustomFilterControl::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxFilterControlHitTestInfo Old = FHot;
  FHot = HitTestAt({X, Y}, Shift);
  SetCursor(HotTrackAllowed() && FHot.HitTest != fhtNone ? crHandPoint : crDefault);
  if (Old.HitTest != FHot.HitTest || Old.Row != FHot.Row || Old.ValueIndex != FHot.ValueIndex) LayoutChanged();
}

void TcxCustomFilterControl::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  FHot = TcxFilterControlHitTestInfo();
  LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Row menu and drop-down lists

void TcxCustomFilterControl::ShowRowMenu() {
  if (!HasItems()) return;
  if (FRowMenu == nullptr) {
    FRowMenu = new TPopupMenu(this);
    static const TResStringRec* const Captions[] = {&cxSFilterAddCondition, &cxSFilterAddGroup, nullptr,
                                                    &cxSFilterRemoveRow};
    for (int I = 0; I < 4; ++I) {
      auto* Item = new TMenuItem(FRowMenu);
      Item->SetCaption(Captions[I] != nullptr ? cxLoadResourceString(Captions[I]) : String("-"));
      Item->SetTag(I);
      Item->OnClick = [this, I](TObject*) { RowMenuClick(I); };
      FRowMenu->Items()->Add(Item);
    }
  }
  const bool IsRoot = FFocusedRow == FRoot.get();
  const bool ShowRemove = !IsRoot || FRoot->RowCount() > 0;
  FRowMenu->Items()->Items(2)->SetVisible(ShowRemove);
  FRowMenu->Items()->Items(3)->SetVisible(ShowRemove);
  FRowMenu->Items()->Items(3)->SetCaption(cxLoadResourceString(IsRoot ? &cxSFilterClearAll : &cxSFilterRemoveRow));
  const TPoint P = ClientToScreen({FFocusedRow->ButtonRect().Left, FFocusedRow->ButtonRect().Bottom});
  FDropDownState = fddRowMenu;
  try {
    FRowMenu->Popup(P.X, P.Y);
  } catch (...) {
    FDropDownState = fddNone;
    throw;
  }
  FDropDownState = fddNone;
}

void TcxCustomFilterControl::RowMenuClick(int ATag) {
  FDropDownState = fddNone;
  switch (ATag) {
    case 0: AddCondition(FFocusedRow); break;
    case 1: AddGroup(); break;
    case 3:
      if (FFocusedRow == FRoot.get()) Clear();
      else RemoveRow();
      break;
    default: break;
  }
}

void TcxCustomFilterControl::ShowList(TcxFilterControlDropDown AState, TFont* AFont,
                                      const std::vector<std::pair<String, int>>& AItems, const String& AText,
                                      const TRect& ABounds) {
  if (FListBox == nullptr) {
    FListBox = static_cast<TcxComboBox*>(TcxCustomEdit::CreateInplace(TcxComboBox::StaticClass(), nullptr, false));
    InsertComponent(FListBox);
    FListBox->SetParentColor(true);
    FListBox->Properties()->SetDropDownListStyle(lsFixedList);
    FListBox->Properties()->Buttons()->Clear();
    FListBox->Properties()->OnCloseUp = [this](TObject*) { ListCloseUp(); };
    // The builder keeps the keyboard while its list is open and passes the choosing keys on.
    FListBox->Properties()->OnPopup = [this](TObject*) {
      if (CanFocus()) SetFocus();
    };
    FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_ESCAPE && !FListBox->DroppedDown()) {
        FListBox->SetVisible(false);
        FDropDownState = fddNone;
        SetFocus();
      }
    };
  }
  FListBox->SetParent(this);
  FListBox->Style()->Font()->Assign(AFont);
  FListBox->Style()->Font()->SetStyle(TFontStyles{});
  TStringList* Items = FListBox->Properties()->Items();
  Items->Clear();
  for (const auto& [Text, Tag] : AItems) Items->AddObject(Text, reinterpret_cast<TObject*>(std::intptr_t(Tag)));
  FListBox->Properties()->SetDropDownRows(std::min(12, int(AItems.size())));
  FListBox->SetBounds(ABounds.Left, ABounds.Top, std::max(ABounds.Width() + 24, 80), ABounds.Height() + 4);
  FDropDownState = AState;
  FListBox->SetVisible(true);
  FListBox->SetItemIndex(Items->IndexOf(AText));
  FListBox->DropDown();
}

void TcxCustomFilterControl::ShowItemList() {
  auto* Cond = FocusedCondition();
  if (!HasItems() || Cond == nullptr) return;
  std::vector<std::pair<String, int>> Items;
  for (int I = 0; I < FLink->ItemCount(); ++I) {
    TcxCustomEditProperties* P = FLink->ItemProperties(I);
    if (P == nullptr) P = FDefaultProperties.get();
    if ((P->GetSupportedOperations() & 4) != 0 && FLink->ItemFilterable(I)) Items.emplace_back(FLink->ItemCaption(I), I);
  }
  ShowList(fddItemList, FFonts[1].get(), Items, Cond->ItemCaption(), Cond->ItemRect());
}

void TcxCustomFilterControl::ShowOperatorList() {
  auto* Cond = FocusedCondition();
  if (!HasItems() || Cond == nullptr) return;
  std::vector<std::pair<String, int>> Items;
  for (int C = 1; C <= cxFilterControlOperatorLast; ++C)
    if (cxFilterOperatorIn(C, Cond->SupportedOperators())) Items.emplace_back(GetFilterOperatorDisplayText(C), C);
  ShowList(fddOperatorList, FFonts[2].get(), Items, Cond->OperatorText(), Cond->OperatorRect());
}

void TcxCustomFilterControl::ShowBoolOperatorList() {
  auto* Group = dynamic_cast<TcxGroupViewInfo*>(FFocusedRow);
  if (!HasItems() || Group == nullptr) return;
  std::vector<std::pair<String, int>> Items;
  const TcxFilterBoolOperatorKind Saved = Group->BoolOperator();
  for (int K = fbkAnd; K <= fbkNotOr; ++K) {
    Group->SetBoolOperator(TcxFilterBoolOperatorKind(K));
    Items.emplace_back(Group->BoolOperatorText(), K);
  }
  Group->SetBoolOperator(Saved);
  ShowList(fddBoolOperatorList, FFonts[0].get(), Items, Group->BoolOperatorText(), Group->BoolOperatorRect());
}

void TcxCustomFilterControl::ListCloseUp() {
  const Byte State = FDropDownState;
  const int Index = FListBox->ItemIndex();
  TStringList* Items = FListBox->Properties()->Items();
  // A list closed with no entry chosen leaves the row as it was.
  const bool Chosen = !FListCancelled && Index >= 0 && Index < Items->Count();
  FListCancelled = false;
  const int Tag = Chosen ? int(reinterpret_cast<std::intptr_t>(Items->Objects(Index))) : -1;
  FDropDownState = fddNone;
  auto* Cond = FocusedCondition();
  if (Chosen) {
    if (State == fddItemList && Cond != nullptr) {
      SelectItem(Cond, Tag);
      if (cxFilterOperatorIn(fcoLike, Cond->SupportedOperators()) && IsStringType(Cond->ValueType()))
        SelectOperator(Cond, fcoLike);
      FFocus.HitTest = fhtOperator;
    } else if (State == fddBoolOperatorList) {
      if (auto* G = dynamic_cast<TcxGroupViewInfo*>(FFocusedRow)) SelectBoolOperator(G, TcxFilterBoolOperatorKind(Tag));
    } else if (State == fddOperatorList && Cond != nullptr) {
      SelectOperator(Cond, Tag);
      FFocus.HitTest = Cond->HasValues() ? Byte(fhtValue) : Byte(fhtOperator);
      FFocusedValue = 0;
    }
  }
  FListBox->SetVisible(false);
  MakeFocusedVisible();
  if (CanFocus()) SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Value editing

void TcxCustomFilterControl::StartValueEditing(char32_t AKey) {
  auto* Cond = FocusedCondition();
  if (!HasItems() || Cond == nullptr || !Cond->HasValues() || FValueEditor != nullptr) return;
  if (FFocusedValue < 0 || FFocusedValue >= Cond->ValueCount()) return;
  FFocus.HitTest = fhtValue;
  MakeFocusedVisible();
  TcxCustomEdit* Edit = CreateFilterEditor(Cond->FilterHelper(), Cond->EditorProperties(), FEditList.get());
  if (Edit == nullptr) return;
  Cond->FilterHelper()->WriteFilterValue(Edit, Cond->EditorProperties(), Cond->Values(FFocusedValue).Value);
  FValueEditor = Edit;
  FDropDownState = fddValueEditing;
  Edit->SetParent(this);
  Edit->Style()->Font()->Assign(FFonts[3].get());
  Edit->Style()->SetColor(clWindow);
  TRect R = Cond->Values(FFocusedValue).Rect;
  R.Right = std::max(R.Right, R.Left + FMinValueWidth);
  Edit->SetBounds(R.Left, R.Top - 2, R.Width(), R.Height() + 4);
  Edit->SetVisible(true);
  Edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EditorKeyDown(Key, Shift); };
  Edit->OnExit = [this](TObject*) {
    if (FValueEditor != nullptr) EndValueEditing(true);
  };
  if (AKey != 0) Edit->ActivateByKey(AKey, FEditData);
  else Edit->Activate(FEditData);
  Invalidate();
}

void TcxCustomFilterControl::EditorKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN: {
      const Word K = Key;
      Key = 0;
      EndValueEditing(true);
      SetFocus();
      if (K == VK_UP) MoveUp();
      else if (K == VK_DOWN) MoveDown();
      break;
    }
    case VK_ESCAPE:
      Key = 0;
      EndValueEditing(false);
      SetFocus();
      break;
    case VK_TAB:
      if (!FWantTabs) break;
      Key = 0;
      EndValueEditing(true);
      SetFocus();
      if (Shift.Contains(ssShift)) MoveLeft(true);
      else MoveRight(true);
      break;
    case VK_DELETE:
      if (!Shift.Contains(ssCtrl)) break;
      Key = 0;
      EndValueEditing(false);
      SetFocus();
      {
        Word Del = VK_DELETE;
        KeyDown(Del, Shift);
      }
      break;
    default: break;
  }
}

void TcxCustomFilterControl::EndValueEditing(bool AAccept) {
  TcxCustomEdit* Edit = FValueEditor;
  if (Edit == nullptr) return;
  auto* Cond = FocusedCondition();
  FDropDownState = fddNone;
  if (AAccept && Cond != nullptr && FFocusedValue < Cond->ValueCount()) {
    if (!Edit->ValidateEdit(false)) {
      FDropDownState = fddValueEditing;
      throw EAbort("");
    }
    Variant Value;
    String Text;
    Cond->FilterHelper()->ReadFilterValue(Edit, Cond->EditorProperties(), Value, Text);
    try {
      ValidateFilterValue(Edit, Value, Cond->Operator(), Cond->FilterHelper(), Cond->ValueType());
    } catch (...) {
      Cond->SetValue(FFocusedValue, Value, Text);
      FDropDownState = fddValueEditing;
      throw;
    }
    Cond->SetValue(FFocusedValue, Value, Text);
  }
  FValueEditor = nullptr;
  Edit->OnExit = nullptr;
  Edit->OnKeyDown = nullptr;
  Edit->SetVisible(false);
  Edit->SetParent(nullptr);
  MakeFocusedVisible();
}
