#include "suite/grid/cxGridCustomTableView.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ControlTypeInfo.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxDataTypeInfo.h"
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/foundation/cxClasses.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include <cstdint>

#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridStoredText.h"
#include "suite/grid/cxGridTableView.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridDataController, TcxDataController)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableView, TcxCustomGridView)
TRAVEL_IMPLEMENT_CLASS(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)

// ---------------------------------------------------------------- items

TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem) {
  auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController());
  if (TClass C = Hooks ? Hooks->GetItemDefaultValuesProviderClass() : nullptr)
    FDefaultValuesProvider.reset(CreateAs<TcxCustomEditDefaultValuesProvider>(C, this));
}

// Out of line: the provider's destructor takes it out of every properties object first.
TcxGridItemDataBinding::~TcxGridItemDataBinding() = default;

TcxCustomGridTableView* TcxGridItemDataBinding::GridView() const { return FItem->GridView(); }

TcxCustomDataController* TcxGridItemDataBinding::DataController() const { return FItem->GridView()->DataController(); }

TcxValueTypeClass TcxGridItemDataBinding::ValueTypeClass() const {
  TcxCustomDataController* DC = DataController();
  const int I = FItem->Index();
  return DC && I >= 0 && I < DC->GetItemCount() ? DC->GetItemValueTypeClass(I) : nullptr;
}

void TcxGridItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value) {
  TcxCustomDataController* DC = DataController();
  const int I = FItem->Index();
  if (!DC || I < 0 || I >= DC->GetItemCount() || Value == DC->GetItemValueTypeClass(I)) return;
  DC->ChangeValueTypeClass(I, Value);
}

TcxDataFilterCriteria* TcxGridItemDataBinding::Filter() const { return DataController()->Filter(); }

IcxEditDefaultValuesProvider* TcxGridItemDataBinding::GetDefaultValuesProvider() { return FDefaultValuesProvider.get(); }

TcxEditRepositoryItem* TcxGridItemDataBinding::GetDefaultRepositoryItem() {
  TcxCustomDataController* DC = DataController();
  const int I = FItem->Index();
  TcxValueTypeClass Type = DC && I >= 0 && I < DC->GetItemCount() ? DC->GetItemValueTypeClass(I) : nullptr;
  TcxEditDataRegisteredRepositoryItems* Registry = GetEditDataRegisteredRepositoryItems();
  return Registry ? Registry->RepositoryItemForValueType(Type) : nullptr;
}

bool TcxGridItemDataBinding::Filtered() const { return Filter()->FindItemByItemLink(FItem) != nullptr; }

void TcxGridItemDataBinding::SetFiltered(bool Value) {
  if (!Value && Filtered()) Filter()->RemoveItemByItemLink(FItem);
}

TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(TcxFilterCriteriaItemList* AParent,
                                                           TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                           const String& ADisplayText, bool AReplaceExisting) {
  String Text = ADisplayText;
  if (Text.empty()) Text = AValue.IsNull() || AValue.IsEmpty() ? String() : VarToStr(AValue);
  GetFilterDisplayText(AValue, Text);
  TcxDataFilterCriteria* Criteria = Filter();
  Criteria->BeginUpdate();
  try {
    if (AReplaceExisting) Criteria->RemoveItemByItemLink(FItem);
    TcxFilterCriteriaItem* Result = Criteria->AddItem(AParent, FItem, AOperatorKind, AValue, Text);
    Criteria->EndUpdate();
    return Result;
  } catch (...) {
    Criteria->EndUpdate();
    throw;
  }
}

void TcxGridItemDataBinding::GetFilterDisplayText(const Variant& AValue, String& ADisplayText) {
  FItem->DoGetFilterDisplayText(AValue, ADisplayText);
}

void TcxGridItemDataBinding::GetFilterStrings(TStrings* AStrings, TcxDataFilterValueList* AValueList) {
  AValueList->Load(FItem->Index());
  FItem->DoGetFilterValues(AValueList);
  AStrings->BeginUpdate();
  try {
    AStrings->Clear();
    for (int I = 0; I < AValueList->Count(); ++I) {
      const TcxFilterValueItem& Entry = AValueList->Items(I);
      String Text = Entry.DisplayText;
      GetFilterDisplayText(Entry.Value, Text);
      // The entry stays the list's; the strings only point at it.
      AStrings->AddObject(Text, const_cast<TcxFilterValueItem*>(&Entry));
    }
  } catch (...) {
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

bool TcxGridItemDataBinding::IsDisplayFormatDefined() {
  const int I = FItem->Index();
  TcxCustomDataController* DC = DataController();
  // A handler that makes the texts itself decides them, as the field's own texts do.
  return FItem->OnGetDisplayText || (I >= 0 && I < DC->GetItemCount() && DC->GetItemTextStored(I));
}

bool TcxGridDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  (void)AIsCurrencyValueAccepted;
  return FBinding != nullptr && FBinding->IsDisplayFormatDefined();
}

int IcxGridDataController::ItemValueSource(int AItemIndex) const {
  TcxCustomGridTableView* View = GridView();
  if (!View || AItemIndex < 0 || AItemIndex >= View->ItemCount()) return evsText;
  TcxCustomEditProperties* P = View->Items(AItemIndex)->GetProperties();
  return P ? P->UsesDisplayFormatting(true) : evsText;
}

bool IcxGridDataController::GridDisplayText(int ARecordIndex, int AItemIndex, String& AText) {
  TcxCustomGridTableView* View = GridView();
  if (!View || AItemIndex < 0 || AItemIndex >= View->ItemCount()) return false;
  TcxCustomEditProperties* P = View->Items(AItemIndex)->GetProperties();
  if (!P || P->UsesDisplayFormatting(false) != 0) return false;
  AText = P->GetDisplayText(View->DataController()->GetValue(ARecordIndex, AItemIndex));
  return true;
}

bool IcxGridDataController::GridItemSortByDisplayText(int AItemIndex) {
  TcxCustomGridTableView* View = GridView();
  if (!View || AItemIndex < 0 || AItemIndex >= View->ItemCount()) return false;
  TcxCustomGridTableItem* Item = View->Items(AItemIndex);
  TcxCustomEditProperties* P = Item->GetProperties();
  return (P && (P->GetSupportedOperations() & 256) != 0) || bool(Item->OnGetDisplayText);
}

bool IcxGridDataController::GridCanSelectRow(int ARowIndex) {
  TcxCustomGridTableView* View = GridView();
  return !View || View->CanSelectRecord(ARowIndex);
}

void IcxGridDataController::GridFocusControl(int AItemIndex, bool& ADone) {
  TcxCustomGridTableView* View = GridView();
  if (!View || AItemIndex < 0 || AItemIndex >= View->ItemCount()) return;
  TcxCustomGridTableItem* Item = View->Items(AItemIndex);
  Item->SetFocused(true);
  Item->SetEditing(true);
  ADone = Item->Editing();
}

void IcxGridDataController::GridValueTypeClassChanged(int AItemIndex) {
  TcxCustomGridTableView* View = GridView();
  if (View && AItemIndex >= 0 && AItemIndex < View->ItemCount()) View->Items(AItemIndex)->ValueTypeClassChanged();
}

TcxCustomGridTableItem::TcxCustomGridTableItem(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TcxCustomGridTableItemOptions>()) {
  FOptions->SetItem(this);
  // The looks exist from the start: an item can be given its styles before it joins a view.
  ReplaceStyles();
}

TComponent* TcxCustomGridTableItem::GetParentComponent() const { return FGridView; }

void TcxCustomGridTableItem::SetParentComponent(TComponent* Value) {
  if (auto* View = dynamic_cast<TcxCustomGridTableView*>(Value)) View->AddItem(this);
}

bool TcxCustomGridTableItem::IsLoading() const {
  return ComponentState().Contains(csLoading) || (FGridView && FGridView->ComponentState().Contains(csLoading));
}

void TcxCustomGridTableItem::LeaveView() noexcept {
  // An item taken out of its view (or never put into one) has nothing to leave.
  if (!FGridView || FLeavingView || FGridView->IndexOfItem(this) < 0) return;
  FLeavingView = true;
  TcxCustomGridTableView* View = FGridView;
  // A destructor cannot pass a failure on: the item leaves the lists whatever the view's
  // relayout does.
  try {
    View->RemoveItem(this);
  } catch (...) {
  }
  View->ForgetItem(this);
}

void TcxCustomGridTableItem::ReplaceOptions(std::unique_ptr<TcxCustomGridTableItemOptions> AOptions) {
  FOptions = std::move(AOptions);
  FOptions->SetItem(this);
}

void TcxCustomGridTableItem::ReplaceStyles() { FStyles = CreateStyles(); }

void TcxGridItemDataBinding::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxGridItemDataBinding*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FData = S->FData;
  if (TcxValueTypeClass Type = S->ValueTypeClass()) SetValueTypeClass(Type);
}

void TcxCustomGridTableItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomGridTableItem*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  if (FDataBinding && S->FDataBinding) FDataBinding->Assign(S->FDataBinding.get());
  FCaption = S->FCaption;
  FCaptionAssigned = S->FCaptionAssigned;
  FWidth = S->FWidth;
  FWidthAssigned = S->FWidthAssigned;
  FMinWidth = S->FMinWidth;
  FHeaderAlignmentHorz = S->FHeaderAlignmentHorz;
  FHeaderAlignmentVert = S->FHeaderAlignmentVert;
  // Through the options' own Assign: a kind of item with more options copies them too.
  FOptions->Assign(S->FOptions.get());
  if (FStyles && S->FStyles) FStyles->Assign(S->FStyles.get());
  OnGetDisplayText = S->OnGetDisplayText;
  OnGetProperties = S->OnGetProperties;
  OnCustomDrawCell = S->OnCustomDrawCell;
  OnGetFilterDisplayText = S->OnGetFilterDisplayText;
  OnGetFilterValues = S->OnGetFilterValues;
  SetRepositoryItem(S->FRepositoryItem);
  SetPropertiesClassName(S->PropertiesClassName());
  SetProperties(S->FProperties.get());
  SetHidden(S->FHidden);
  SetVisible(S->FVisible);
  Changed(true);
}

TcxCustomGridTableItem::~TcxCustomGridTableItem() {
  LeaveView();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  if (FDefaultRepositoryItem) FDefaultRepositoryItem->RemoveListener(this);
  delete FEditData;
}

namespace {

// The editor an item gets when not even the registries name one (they are emptied at the
// end of the run, while a grid kept in a static may still ask): a check box for Boolean
// values, a text editor for everything else. One shared repository item per editor kind.
class TcxGridDefaultRepositoryItem : public TcxEditRepositoryItem {
  TRAVEL_CLASS(TcxGridDefaultRepositoryItem, TcxEditRepositoryItem)
public:
  TcxGridDefaultRepositoryItem(TComponent* AOwner, TClass APropertiesClass)
      : TcxEditRepositoryItem(AOwner), FPropertiesClass(APropertiesClass) {}
  TClass GetEditPropertiesClass() override { return FPropertiesClass; }

private:
  TClass FPropertiesClass;
};

TcxEditRepositoryItem* DefaultRepositoryItem(TcxValueTypeClass AValueType) {
  TClass Class =
      AValueType == TcxBooleanValueType ? TcxCheckBoxProperties::StaticClass() : TcxTextEditProperties::StaticClass();
  // Never freed: a grid that statics free at the end of the run (a form kept in one) still
  // asks for its items' editors then, whatever the order the statics go in.
  static auto& Items = *new std::vector<std::pair<TClass, std::unique_ptr<TcxEditRepositoryItem>>>;
  for (auto& [C, Item] : Items)
    if (C == Class) return Item.get();
  auto Item = std::make_unique<TcxGridDefaultRepositoryItem>(nullptr, Class);
  Item->AfterConstruction();
  return Items.emplace_back(Class, std::move(Item)).second.get();
}

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TcxGridDefaultRepositoryItem, TcxEditRepositoryItem)

void TcxCustomGridTableItem::SetProperties(TcxCustomEditProperties* Value) {
  if (FProperties && Value) FProperties->Assign(Value);
}

String TcxCustomGridTableItem::PropertiesClassName() const {
  return FProperties ? String(FProperties->ClassName()) : String();
}

void TcxCustomGridTableItem::SetPropertiesClassName(const String& Value) {
  // The editor kinds a column may name are linked with the grid, so that their names are
  // registered wherever a grid is.
  static const TClass Kinds[] = {TcxTextEditProperties::StaticClass(), TcxCheckBoxProperties::StaticClass(),
                                 TcxSpinEditProperties::StaticClass(), TcxMemoProperties::StaticClass(),
                                 TcxComboBoxProperties::StaticClass(), TcxCurrencyEditProperties::StaticClass()};
  (void)Kinds;
  TClass Class = Value.empty() ? nullptr : GetRegisteredEditProperties()->FindByClassName(Value);
  if ((FProperties ? FProperties->ClassType() : nullptr) == Class) return;
  // The editor borrowed for the old properties must not outlive them.
  if (FProperties && FGridView && FGridView->Controller())
    FGridView->Controller()->EditingController()->EditPropertiesRemoved(FProperties.get());
  FProperties.reset();
  if (Class) {
    FProperties = TcxCustomEditProperties::Create(Class, nullptr);
    // A setting of the item's own editor changed later lays the view out again, as one of a
    // repository item's does.
    FProperties->OnPropertiesChanged = [this](TObject*) {
      if (FGridView && !FGridView->IsDestroying()) EditPropertiesChanged();
    };
  }
  EditPropertiesChanged();
}

bool TcxCustomGridTableItem::ReplaceListenedItem(TcxEditRepositoryItem*& AField, TcxEditRepositoryItem* Value) {
  if (Value && Value->IsBeingRemoved()) Value = nullptr;  // it would not tell the item it is gone
  if (AField == Value) return false;
  if (AField) {
    AField->RemoveListener(this);
    if (FGridView && FGridView->Controller())
      FGridView->Controller()->EditingController()->EditPropertiesRemoved(AField->Properties());
  }
  AField = Value;
  if (AField) AField->AddListener(this);
  return true;
}

void TcxCustomGridTableItem::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (ReplaceListenedItem(FRepositoryItem, Value)) EditPropertiesChanged();
}

void TcxCustomGridTableItem::ItemRemoved(TcxEditRepositoryItem* AItem) {
  if (AItem == FDefaultRepositoryItem) {
    // The registries may still name the item while the view is laid out again here; it
    // takes no listener any more, so the item falls back to its own default.
    SetDefaultRepositoryItem(nullptr);
    EditPropertiesChanged();
  }
  if (AItem == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomGridTableItem::SetDefaultRepositoryItem(TcxEditRepositoryItem* Value) {
  ReplaceListenedItem(FDefaultRepositoryItem, Value);
}

void TcxCustomGridTableItem::PropertiesChanged(TcxEditRepositoryItem* AItem) {
  (void)AItem;
  EditPropertiesChanged();
}

void TcxCustomGridTableItem::ValueTypeClassChanged() { EditPropertiesChanged(); }

void TcxCustomGridTableItem::EditPropertiesChanged() {
  delete FEditData;
  FEditData = nullptr;
  FEditViewData.reset();
  FEditViewDataProperties = nullptr;
  if (FGridView) Changed(true);
}

TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties() {
  if (!FGridView) return nullptr;
  TcxCustomEditProperties* P;
  if (FRepositoryItem)
    P = FRepositoryItem->Properties();
  else if (FProperties)
    P = FProperties.get();
  else {
    TcxEditRepositoryItem* Default = FDataBinding ? FDataBinding->GetDefaultRepositoryItem() : nullptr;
    SetDefaultRepositoryItem(Default);
    if (FDefaultRepositoryItem)
      P = FDefaultRepositoryItem->Properties();
    else {
      TcxCustomDataController* DC = FGridView->DataController();
      int I = Index();
      TcxValueTypeClass Type = I >= 0 && I < DC->GetItemCount() ? DC->GetItemValueTypeClass(I) : nullptr;
      P = DefaultRepositoryItem(Type)->Properties();
    }
  }
  InitProperties(P);
  return P;
}

void TcxCustomGridTableItem::InitProperties(TcxCustomEditProperties* AProperties) {
  if (!AProperties || !FDataBinding) return;
  IcxEditDefaultValuesProvider* Provider = FDataBinding->GetDefaultValuesProvider();
  if (AProperties->GetDefaultValuesProvider() == Provider) return;
  // Shared properties (a repository item's) serve several items: each use binds them anew.
  const bool Locked = AProperties->IsChangedLocked();
  AProperties->SetChangedLocked(true);
  AProperties->SetDefaultValuesProvider(Provider);
  AProperties->SetChangedLocked(Locked);
}

namespace {
std::unique_ptr<TcxContainerStyle> MeasuringStyle(TcxCustomEditProperties* AProperties, const TcxViewParams& AParams) {
  auto Style = TcxContainerStyle::Create(AProperties->GetStyleClass(), nullptr, false);
  if (AParams.Font) Style->SetFont(AParams.Font);
  return Style;
}
}  // namespace

// A best fit measures the cells as a focused record shows them: the editor's buttons take
// room only where such a record shows them.
std::unique_ptr<TcxContainerStyle> TcxCustomGridTableItem::BestFitStyle(TcxCustomEditProperties* AProperties,
                                                                       const TcxViewParams& AParams) {
  auto Style = MeasuringStyle(AProperties, AParams);
  if (auto* EditStyle = dynamic_cast<TcxCustomEditStyle*>(Style.get()))
    EditStyle->SetButtonTransparency(ShowButtons(true) ? ebtNone : ebtHideInactive);
  return Style;
}

int TcxCustomGridTableItem::CalculateBestFitWidth() {
  TcxCustomEditProperties* P = GetProperties();
  if (!P || !FGridView) return 0;
  TcxCustomDataController* DC = FGridView->DataController();
  TcxCustomGridTableViewData* Data = FGridView->ViewData();
  int First = 0, Last = Data->RecordCount() - 1;
  if (int Max = FGridView->OptionsBehavior()->BestFitMaxRecordCount(); Max > 0) {
    First = std::max(0, FGridView->Controller()->TopRecordIndex());
    Last = std::min(Last, First + Max - 1);
  }
  TcxCanvas* Canvas = cxEditMeasureCanvas();
  TcxEditSizeProperties SizeProperties;
  int Widest = 0;
  for (int I = First; I <= Last; ++I) {
    TcxCustomGridRecord* Record = Data->Records(I);
    // A group row stands for its group's value, not for this item's values.
    if (!Record || !Record->HasCells()) continue;
    TcxViewParams Params;
    GetCellParams(Record, Params);
    auto Style = BestFitStyle(P, Params);
    auto ViewData = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    Variant Value = P->UsesDisplayFormatting(false) == 0 ? DC->GetValue(Record->RecordIndex(), Index())
                                                           : Variant(DC->GetDisplayText(Record->RecordIndex(), Index()));
    TSize Size{0, 0};
    ViewData->CalculateEditContentSize(Canvas, Value, SizeProperties, Size);
    Widest = std::max(Widest, int(Size.cx));
  }
  TcxViewParams Params;
  GetCellParams(nullptr, Params);
  auto Style = BestFitStyle(P, Params);
  auto ViewData = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
  // No view info given: the view data lays one out, with the border and the buttons shown.
  TSize Constant{0, 0}, MinContent{0, 0};
  ViewData->GetEditConstantPartSize(Canvas, SizeProperties, Constant, nullptr, MinContent);
  int Result = std::max(Widest, int(MinContent.cx)) + int(Constant.cx);
  return Result != 0 ? Result + 2 : 0;
}

void TcxCustomGridTableItem::ApplyBestFit() {
  if (!FGridView || FGridView->DataController()->IsLoading()) return;
  ShowHourglassCursor();
  int W;
  try {
    W = CalculateBestFitWidth();
  } catch (...) {
    HideHourglassCursor();
    throw;
  }
  HideHourglassCursor();
  ApplyBestFitWidth(W);
  Changed(true);
}

void TcxCustomGridTableItem::ApplyBestFitWidth(int AWidth) {
  TcxCustomGridTableController* C = FGridView ? Controller() : nullptr;
  if (C) C->SetBestFitItem(this);
  try {
    SetWidth(AWidth);
  } catch (...) {
    if (C) C->SetBestFitItem(nullptr);
    throw;
  }
  if (C) C->SetBestFitItem(nullptr);
}

bool TcxCustomGridTableItem::IsBeingSized() { return FGridView && Controller()->BestFitItem() == this; }

bool TcxCustomGridTableItem::ShowButtons(bool ARecordIsFocused) {
  switch (FOptions->ShowEditButtons) {
    case isebAlways: return true;
    case isebNever: return false;
    default: break;
  }
  if (!FGridView) return false;
  TcxGridShowEditButtons Shown = FGridView->OptionsView()->ShowEditButtons();
  return Shown == gsebAlways || (Shown == gsebForFocusedRecord && ARecordIsFocused);
}

TcxCustomEditStyle* TcxCustomGridTableItem::GetEditStyle(TcxCustomEditProperties* AProperties) {
  TcxCustomEditProperties* P = AProperties ? AProperties : GetProperties();
  TClass Class = P ? P->GetStyleClass() : TcxCustomEditStyle::StaticClass();
  if (!FEditStyle || FEditStyleClass != Class) {
    // Direct access: the cells set colours and font for every paint, and nothing listens.
    FEditViewData.reset();
    FEditViewDataProperties = nullptr;
    FEditStyle.reset(static_cast<TcxCustomEditStyle*>(TcxContainerStyle::Create(Class, nullptr, true).release()));
    FEditStyleClass = Class;
    if (TcxCustomGrid* Grid = FGridView ? FGridView->Grid() : nullptr)
      FEditStyle->LookAndFeel()->SetMasterLookAndFeel(Grid->LookAndFeel());
  }
  return FEditStyle.get();
}

void TcxCustomGridTableItem::InitStyle(TcxCustomEditStyle* AStyle, const TcxViewParams& AParams, bool ARecordIsFocused) {
  AStyle->SetColor(AParams.Color);
  TFont* Font = AParams.Font;
  if (!Font && FGridView && FGridView->Grid()) Font = FGridView->Grid()->Font();
  AStyle->SetFont(Font);
  AStyle->SetTextColor(AParams.TextColor);
  AStyle->SetButtonTransparency(ShowButtons(ARecordIsFocused) ? ebtNone : ebtHideInactive);
  AStyle->SetHotTrack(true);
}

TcxCustomEditViewData* TcxCustomGridTableItem::GetEditViewData(TcxCustomEditProperties* AProperties) {
  TcxCustomEditStyle* Style = GetEditStyle(AProperties);
  if (!FEditViewData || FEditViewDataProperties != AProperties || FEditViewData->Properties() != AProperties) {
    FEditViewData = AProperties->CreateViewData(Style, true);
    FEditViewDataProperties = AProperties;
  } else {
    // The properties may have been changed in place since the last request.
    FEditViewData->CacheSettings();
  }
  return FEditViewData.get();
}

bool TcxCustomGridTableItem::CanAutoHeight() {
  TcxCustomEditProperties* P = GetProperties();
  return P && (P->GetSupportedOperations() & 2) != 0;
}

int TcxCustomGridTableItem::CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont) {
  TcxCustomEditProperties* P = GetProperties();
  if (!P) return 0;
  TcxViewParams Params;
  Params.Font = AFont;
  auto Style = MeasuringStyle(P, Params);
  TcxEditSizeProperties SizeProperties;
  TSize Size{0, 0};
  P->GetEditSize(ACanvas, static_cast<TcxCustomEditStyle*>(Style.get()), true, Null(), SizeProperties, Size);
  return Size.cy != 0 ? int(Size.cy) + 2 : 0;
}

TAlignment TcxCustomGridTableItem::GetCellAlignment() {
  if (TcxCustomEditProperties* P = GetProperties(); P && P->StoredAlignment()->IsHorzAssigned())
    return P->StoredAlignment()->Horz();
  return FDataBinding->DefaultAlignment();
}

bool TcxCustomGridTableItem::GetStoredProperties(std::vector<String>& AList) {
  for (const char* Name : {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex"}) AList.push_back(Name);
  return true;
}

Variant TcxCustomGridTableItem::GetStoredPropertyValue(const String& AName) {
  if (AName == "AlignmentHorz") return Variant(std::int32_t(GetCellAlignment()));
  if (AName == "Index") return Variant(std::int32_t(Index()));
  if (AName == "Visible") return Variant(Visible());
  if (AName == "SortOrder") return Variant(std::int32_t(SortOrder()));
  if (AName == "SortIndex") return Variant(std::int32_t(SortIndex()));
  return Null();
}

void TcxCustomGridTableItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AValue.IsNull()) return;
  if (AName == "AlignmentHorz") {
    auto Value = TAlignment(AValue.AsInteger());
    TcxCustomEditProperties* Active = GetProperties();
    if (!Active || Value == GetCellAlignment()) return;
    // The alignment goes on the item's own properties: shared ones are left alone.
    if (!FProperties && !FRepositoryItem) SetPropertiesClassName(Active->ClassName());
    if (FProperties) FProperties->Alignment()->SetHorz(Value);
  } else if (AName == "Index")
    SetIndex(AValue.AsInteger());
  else if (AName == "Visible")
    SetVisible(AValue.AsBoolean());
  else if (AName == "SortOrder")
    SetSortOrder(TcxDataSortOrder(AValue.AsInteger()));
  else if (AName == "SortIndex" && FGridView) {
    ShowHourglassCursor();
    try {
      FGridView->DataController()->ChangeSortIndex(Index(), AValue.AsInteger());
    } catch (...) {
      HideHourglassCursor();
      throw;
    }
    HideHourglassCursor();
  }
}

bool TcxCustomGridTableItem::Editing() const {
  return FGridView && FGridView->Controller() && FGridView->Controller()->EditingController()->EditingItem() == this;
}

void TcxCustomGridTableItem::SetEditing(bool Value) {
  TcxGridEditingController* EC = FGridView->Controller()->EditingController();
  if (Value)
    EC->SetEditingItem(this);
  else if (Editing())
    EC->SetEditingItem(nullptr);
}

bool TcxCustomGridTableItem::CanEdit() {
  TcxCustomGridTableController* C = FGridView->Controller();
  return CanFocus() && FGridView->OptionsData()->Editing && FOptions->Editing && C->FocusedRecord() &&
         C->FocusedRecord()->IsData() &&
         !IsRectEmpty(GetFocusedCellEditBounds()) &&
         (FGridView->DataController()->GetEditOperations() & dceopItemsEditing) != 0;
}

bool TcxCustomGridTableItem::CanInitEditing() { return FGridView->DataController()->CanInitEditing(Index()); }

namespace {
int ValueSourceOf(TcxCustomGridTableItem* AItem) {
  TcxCustomEditProperties* P = AItem->GetProperties();
  return P ? P->UsesDisplayFormatting(true) : evsValue;
}
}  // namespace

Variant TcxCustomGridTableItem::GetEditValue() {
  if (!FGridView->Controller()->FocusedRecord()) return Variant();
  return FGridView->DataController()->GetEditValue(Index(), ValueSourceOf(this));
}

void TcxCustomGridTableItem::SetEditValue(const Variant& Value) {
  FGridView->DataController()->SetEditValue(Index(), Value, ValueSourceOf(this));
}

void TcxCustomGridTableItem::Init() {
  FDataBinding = CreateDataBinding();
  if (FDataBinding) FDataBinding->Init();
}

void TcxCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->Init();
}

std::unique_ptr<TcxCustomGridTableItemStyles> TcxCustomGridTableItem::CreateStyles() {
  return std::make_unique<TcxCustomGridTableItemStyles>(this);
}

String TcxCustomGridTableItem::GetDisplayText(TcxCustomGridRecord* ARecord) {
  String Text = FGridView->DataController()->GetDisplayText(ARecord->RecordIndex(), Index());
  DoGetDisplayText(ARecord, Text);
  return Text;
}

void TcxCustomGridTableItem::DoGetDisplayText(TcxCustomGridRecord* ARecord, String& AText) {
  if (auto Handler = OnGetDisplayText) Handler(this, ARecord, AText);
}

TcxCustomEditProperties* TcxCustomGridTableItem::GetPropertiesForRecord(TcxCustomGridRecord* ARecord) {
  TcxCustomEditProperties* Result = GetProperties();
  if (auto Handler = OnGetProperties) {
    Handler(this, ARecord, Result);
    if (Result != nullptr && Result != GetProperties()) InitProperties(Result);
  }
  return Result;
}

void TcxCustomGridTableItem::SetOnGetProperties(TcxGridGetPropertiesEvent Value) {
  OnGetProperties = std::move(Value);
  if (FGridView) Changed(false);
}

void TcxCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText) {
  if (auto Handler = OnGetFilterDisplayText) Handler(this, AValue, ADisplayText);
}

void TcxCustomGridTableItem::DoGetFilterValues(TcxDataFilterValueList* AValueList) {
  if (auto Handler = OnGetFilterValues) Handler(this, AValueList);
}

TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles(TPersistent* AOwner)
    : TcxCustomGridStyles(AOwner), FItem(dynamic_cast<TcxCustomGridTableItem*>(AOwner)) {}

TcxCustomGridView* TcxCustomGridTableItemStyles::GetGridView() const { return FItem ? FItem->GridView() : nullptr; }

TcxStyle* TcxCustomGridTableItemStyles::GetContentStyle(TcxCustomGridRecord* ARecord) {
  TcxStyle* Style = nullptr;
  if (ARecord && FItem)
    if (auto Handler = OnGetContentStyle) Handler(FItem->GridView(), ARecord, FItem, Style);
  return Style ? Style : Content();
}

void TcxCustomGridTableItemStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (ARecord && FItem)
    if (auto Handler = OnGetContentStyle) Handler(FItem->GridView(), ARecord, FItem, Style);
  GetViewParams(isContent, ARecord, Style, AParams);
}

void TcxCustomGridTableItemStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
  TcxCustomGridTableView* View = FItem ? FItem->GridView() : nullptr;
  // The view's content look of the record, its handler told which item's cells are meant.
  if (Index == isContent && View)
    View->Styles()->GetViewContentParams(static_cast<TcxCustomGridRecord*>(const_cast<void*>(AData)), FItem, AParams);
}

void TcxCustomGridTableItemStyles::Assign(TPersistent* Source) {
  TcxCustomGridStyles::Assign(Source);
  auto* S = dynamic_cast<TcxCustomGridTableItemStyles*>(Source);
  if (!S) return;
  cxAssignStyleSlots(this, S);
  OnGetContentStyle = S->OnGetContentStyle;
}


std::unique_ptr<TcxGridItemDataBinding> TcxCustomGridTableItem::CreateDataBinding() {
  TClass C = FGridView->GetItemDataBindingClass();
  return std::unique_ptr<TcxGridItemDataBinding>(C ? CreateAs<TcxGridItemDataBinding>(C, this) : nullptr);
}

// Outside a view an item has no place: -1.
int TcxCustomGridTableItem::Index() const { return FGridView ? FGridView->IndexOfItem(this) : -1; }
int TcxCustomGridTableItem::VisibleIndex() const { return FGridView ? FGridView->IndexOfVisibleItem(this) : -1; }

void TcxCustomGridTableItem::Changed(bool ASizeChange) {
  // An item outside a view keeps its settings; the view lays them out when it takes the item.
  if (!FGridView) return;
  if (ASizeChange)
    FGridView->SizeChanged();
  else
    FGridView->LayoutChanged();
}

bool TcxCustomGridTableItem::CanFocus() {
  return IsVisible() && FOptions->Focusing && (!FGridView || FGridView->OptionsSelection()->CellSelect());
}

bool TcxCustomGridTableItem::CanFilter() {
  TcxCustomEditProperties* P = FGridView ? GetProperties() : nullptr;
  return P && (P->GetSupportedOperations() & 4) != 0 && FOptions->Filtering;
}

bool TcxCustomGridTableItem::CanSort() {
  TcxCustomEditProperties* P = FGridView ? GetProperties() : nullptr;
  return P && (P->GetSupportedOperations() & 128) != 0 && FGridView->OptionsCustomize()->ItemSorting &&
         FOptions->Sorting;
}

bool TcxCustomGridTableItem::CanGroup() {
  TcxCustomEditProperties* P = FGridView ? GetProperties() : nullptr;
  return P && (P->GetSupportedOperations() & 128) != 0 && FGridView->OptionsCustomize()->ItemGrouping &&
         FOptions->Grouping;
}

bool TcxCustomGridTableItem::CanMove() {
  return FGridView && FGridView->OptionsCustomize()->ItemMoving && FOptions->Moving;
}

bool TcxCustomGridTableItem::CanIncSearch() {
  TcxCustomEditProperties* P = FGridView ? GetProperties() : nullptr;
  return P && (P->GetSupportedOperations() & 32) != 0 && FGridView->OptionsBehavior()->IncSearch && FOptions->IncSearch;
}

void TcxCustomGridTableItem::RestoreDefaults() {
  FCaptionAssigned = false;
  FWidthAssigned = false;
  if (FGridView) Changed(true);
}

String TcxCustomGridTableItem::Caption() const {
  return FCaptionAssigned ? FCaption : (FDataBinding ? FDataBinding->DefaultCaption() : String());
}

void TcxCustomGridTableItem::SetCaption(const String& Value) {
  // The caption already shown (the field's too) changes nothing: a column given its field's
  // caption goes on following the field.
  if (Value == Caption()) return;
  FCaption = Value;
  FCaptionAssigned = true;
  if (FGridView) FGridView->ItemCaptionChanged(this);
}

void TcxCustomGridTableItem::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* Reader) { FCaptionAssigned = Reader->ReadBoolean(); },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, FCaptionAssigned && FCaption.empty());
}

void TcxCustomGridTableItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FGridView) FGridView->ItemVisibilityChanged(this);
}

void TcxCustomGridTableItem::SetHidden(bool Value) {
  // Compared with what Hidden reads: a kind of item that reads hidden beyond its own setting
  // (a table view's preview column) keeps that setting when told what it already reads.
  if (Hidden() == Value) return;
  FHidden = Value;
  if (FGridView) FGridView->ItemVisibilityChanged(this);
}

void TcxCustomGridTableItem::SetIndex(int Value) {
  if (FGridView) FGridView->ChangeItemIndex(this, Value);
}

int TcxCustomGridTableItem::Width() const {
  // Unassigned, the width is what the item's data gives it; a binding that wants its width
  // kept at the minimum (a field's) says so itself.
  if (FWidthAssigned) return FWidth;
  return FDataBinding ? FDataBinding->DefaultWidth() : TcxGridItemDataBinding::BaseDefaultWidth;
}

void TcxCustomGridTableItem::SetWidth(int Value) {
  Value = std::max(Value, CanHorzSize() ? FMinWidth : 0);
  // The width the item already has (its data's default too) changes nothing; a stream being
  // read stores its widths as they come, as the default may change once the data opens.
  if (!IsLoading() && Value == Width()) return;
  FWidth = Value;
  FWidthAssigned = true;
  Changed(true);
}

int TcxCustomGridTableItem::MinWidth() { return CanHorzSize() ? FMinWidth : Width(); }

void TcxCustomGridTableItem::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  // A stream being read keeps its widths as stored: whatever order the two come in, the
  // width read stays and nothing is reported before the view has loaded.
  if (IsLoading()) return;
  if (Width() < FMinWidth)
    SetWidth(FMinWidth);
  else
    // A width that follows the minimum (a field's default) has changed with it.
    Changed(true);
}

void TcxCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value) {
  if (FHeaderAlignmentHorz == Value) return;
  FHeaderAlignmentHorz = Value;
  Changed(false);
}

void TcxCustomGridTableItem::SetHeaderAlignmentVert(TcxAlignmentVert Value) {
  if (FHeaderAlignmentVert == Value) return;
  FHeaderAlignmentVert = Value;
  Changed(false);
}

// Sorting and grouping are kept by the view's data controller: an item outside a view is
// neither sorted nor grouped, and asking it to be changes nothing.
TcxDataSortOrder TcxCustomGridTableItem::SortOrder() const {
  return FGridView ? FGridView->DataController()->GetItemSortOrder(Index()) : soNone;
}

void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder Value) {
  if (!FGridView || SortOrder() == Value) return;
  ShowHourglassCursor();
  try {
    FGridView->DataController()->ChangeSorting(Index(), Value);
  } catch (...) {
    HideHourglassCursor();
    throw;
  }
  HideHourglassCursor();
}

int TcxCustomGridTableItem::GroupIndex() const {
  return FGridView ? FGridView->DataController()->Groups()->GetItemGroupIndex(Index()) : -1;
}

void TcxCustomGridTableItem::SetGroupIndex(int Value) {
  if (Value < -1) Value = -1;
  if (!FGridView || GroupIndex() == Value) return;
  if (GroupIndex() == -1) FVisibleBeforeGrouping = FVisible;
  ShowHourglassCursor();
  try {
    FGridView->DataController()->Groups()->ChangeGrouping(Index(), Value);
  } catch (...) {
    HideHourglassCursor();
    throw;
  }
  HideHourglassCursor();
  FGridView->SizeChanged();
}

int TcxCustomGridTableItem::SortIndex() const {
  return FGridView ? FGridView->DataController()->GetItemSortingIndex(Index()) : -1;
}

bool TcxCustomGridTableItem::Focused() const {
  return FGridView && FGridView->Controller() && FGridView->Controller()->FocusedItem() == this;
}

bool TcxCustomGridTableItem::IsIncSearching() const {
  return FGridView && FGridView->Controller() && FGridView->Controller()->IncSearchingItem() == this;
}

bool TcxCustomGridTableItem::Filtered() const { return FDataBinding && FDataBinding->Filtered(); }

void TcxCustomGridTableItem::SetFiltered(bool Value) {
  if (FDataBinding) FDataBinding->SetFiltered(Value);
}

TcxCustomGridTableController* TcxCustomGridTableItem::Controller() const { return FGridView->Controller(); }
TcxCustomDataController* TcxCustomGridTableItem::DataController() const { return FGridView->DataController(); }
TcxCustomGridTableViewData* TcxCustomGridTableItem::ViewData() const { return FGridView->ViewData(); }
TcxCustomGridTableViewInfo* TcxCustomGridTableItem::ViewInfo() const {
  return dynamic_cast<TcxCustomGridTableViewInfo*>(FGridView->ViewInfo());
}

void TcxCustomGridTableItem::SetFocused(bool Value) {
  if (Value)
    FGridView->Controller()->SetFocusedItem(this);
  else if (Focused())
    FGridView->Controller()->SetFocusedItem(NextFocusableItem());
}

TcxCustomGridTableItem* TcxCustomGridTableItem::NextFocusableItem() const {
  // The next one as the view shows its items (a banded view arranges them by its bands),
  // wrapping round to the first.
  if (const int From = VisibleIndex(); From >= 0) {
    const int Count = FGridView->VisibleItemCount();
    for (int Step = 1; Step < Count; ++Step) {
      TcxCustomGridTableItem* Item = FGridView->VisibleItems((From + Step) % Count);
      if (Item->CanFocus()) return Item;
    }
    return nullptr;
  }
  const int Count = FGridView->ItemCount(), From = Index();
  for (int Step = 1; Step < Count; ++Step) {
    TcxCustomGridTableItem* Item = FGridView->Items((From + Step) % Count);
    if (Item->IsVisible() && Item->CanFocus()) return Item;
  }
  return nullptr;
}


// ---------------------------------------------------------------- data controller

TcxGridDataController::TcxGridDataController(TComponent* AOwner) : TcxDataController(AOwner) {}

std::unique_ptr<TcxDataFilterCriteria> TcxGridDataController::CreateFilterCriteria() {
  return std::make_unique<TcxGridFilterCriteriaT<TcxDataFilterCriteria>>(this);
}

TObject* IcxGridDataController::CreateGridDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) {
  auto* Level = dynamic_cast<TcxGridLevel*>(ARelation->Item());
  return Level ? Level->CreateLinkedView(ARelation, ARecordIndex) : nullptr;
}

TcxCustomDataController* IcxGridDataController::GridDetailDataController(TObject* ALinkObject) {
  auto* View = dynamic_cast<TcxCustomGridView*>(ALinkObject);
  return View ? View->DataController() : nullptr;
}

int IcxGridDataController::GridDefaultActiveRelationIndex() {
  TcxCustomGridTableView* View = GridView();
  TcxGridLevel* Level = View ? View->Level() : nullptr;
  TcxGridLevel* First = Level ? Level->GetFirstVisibleItem() : nullptr;
  return First ? First->Index() : -1;
}

void TcxGridDataController::UpdateData() {
  if (GridView()) GridView()->UpdateData();
}

TcxCustomGridTableView* TcxGridDataController::GridView() const {
  return dynamic_cast<TcxCustomGridTableView*>(Owner());
}

String TcxGridDataController::GetItemCaption(TObject* AItem) {
  auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return Item ? Item->Caption() : String();
}

int TcxGridDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return Item ? Item->ID() : -1;
}

TObject* TcxGridDataController::FindItemByID(int AID) { return GridView() ? GridView()->FindItemByID(AID) : nullptr; }

// ---------------------------------------------------------------- records and view data

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridRecord, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
TRAVEL_IMPLEMENT_CLASS(TcxGridDataRow, TcxCustomGridRow)
TRAVEL_IMPLEMENT_CLASS(TcxGridNewItemRow, TcxGridDataRow)
TRAVEL_IMPLEMENT_CLASS(TcxGridMasterDataRow, TcxGridDataRow)
TRAVEL_IMPLEMENT_CLASS(TcxGridGroupRow, TcxCustomGridRow)

TcxCustomGridRecord::TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const TcxRowInfo& ARecordInfo)
    : FViewData(AViewData), FIndex(AIndex), FRecordInfo(ARecordInfo) {}

TcxCustomGridTableView* TcxCustomGridRecord::GridView() const { return FViewData->GridView(); }

TcxCustomGridTableController* TcxCustomGridRecord::Controller() const { return GridView()->Controller(); }

TcxCustomDataController* TcxCustomGridRecord::DataController() const { return FViewData->DataController(); }

bool TcxCustomGridRecord::IsOnScreen() const {
  auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
  return Info && Info->IsRecordOnScreen(this);
}

bool TcxCustomGridRecord::GetVisible() const {
  if (IsNewItemRecord()) return true;
  auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
  return Info && Info->IsRecordOnScreen(this, true);
}

void TcxCustomGridRecord::MakeVisible() { Controller()->MakeRecordVisible(this); }

bool TcxCustomGridRecord::IsDragHighlighted() const { return Controller()->DragHighlightedRecord() == this; }

void TcxCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord())
    FRecordInfo = TcxRowInfo{};
  else
    FRecordInfo = DataController()->GetRowInfo(FIndex);
}

TcxCustomGridRecord* TcxCustomGridRecord::GetParentRecord() const {
  if (Level() == 0) {
    TcxCustomGridTableView* View = GridView();
    if (!View->IsDetail()) return nullptr;
    auto* Master = dynamic_cast<TcxCustomGridTableView*>(View->GetMasterGridView());
    return Master ? Master->ViewData()->GetRecordByRecordIndex(View->GetMasterRecordIndex()) : nullptr;
  }
  for (int I = FIndex - 1; I >= 0; --I)
    if (TcxCustomGridRecord* R = FViewData->Records(I); R && R->Level() < Level()) return R;
  return nullptr;
}

int TcxCustomGridRecord::RecordIndex() const {
  return IsNewItemRecord() ? FViewData->DataController()->GetNewItemRecordIndex() : FRecordInfo.RecordIndex;
}

bool TcxCustomGridRecord::Focused() const {
  TcxCustomDataController* DC = FViewData->DataController();
  return IsNewItemRecord() ? DC->GetNewItemRowFocused() : DC->GetFocusedRowIndex() == FIndex;
}

void TcxCustomGridRecord::SetFocused(bool Value) {
  if (Value)
    GridView()->Controller()->FocusRecord(this);
  else if (Focused())
    GridView()->Controller()->FocusRecord(nullptr);
}

bool TcxCustomGridRecord::GetDrawFocused() const {
  TcxCustomGridTableView* View = GridView();
  return View != nullptr && View->DrawRecordFocused(const_cast<TcxCustomGridRecord*>(this));
}

bool TcxCustomGridRecord::GetDrawSelected() const {
  TcxCustomGridTableView* View = GridView();
  return View != nullptr && View->DrawRecordSelected(const_cast<TcxCustomGridRecord*>(this));
}

bool TcxCustomGridRecord::Selected() const {
  TcxCustomDataController* DC = FViewData->DataController();
  return IsNewItemRecord() ? DC->GetNewItemRowFocused() : DC->IsRowSelected(FIndex);
}

void TcxCustomGridRecord::SetSelected(bool Value) {
  TcxCustomDataController* DC = DataController();
  if (IsNewItemRecord()) {
    if (Value != Selected()) DC->SetNewItemRowFocused(Value);
  } else
    DC->ChangeRowSelection(FIndex, Value);
}

// The record the data controller edits is shown by its data row (or the new-item row): a
// group row that stands in front of that record is not being edited.
bool TcxCustomGridRecord::IsEditing() const {
  if (!FViewData->DataController()->IsEditing()) return false;
  return FViewData->EditingRecord() == this;
}

bool TcxCustomGridRecord::GetIsValid() const {
  int R = RecordIndex();
  return R >= 0 && R < FViewData->DataController()->GetRecordCount();
}

bool TcxCustomGridRecord::GetIsLast() const { return FIndex == FViewData->RecordCount() - 1; }

bool TcxCustomGridRecord::IsLastAtLevel(int ADistance) const {
  if (IsLast()) return true;
  // The new-item row stands before the rows: the row after it is the first one.
  return FViewData->Records(FIndex + 1)->Level() < Level() - ADistance;
}

bool TcxCustomGridRecord::IsMaster() const { return dynamic_cast<const TcxGridMasterDataRow*>(this) != nullptr; }

void TcxCustomGridRecord::SetExpanded(bool Value) {
  if (Expanded() == Value) return;
  if (Value)
    ExpandRecord(false);
  else
    CollapseRecord(false);
}

void TcxCustomGridRecord::ExpandRecord(bool ARecursive) {
  if (GetExpandable()) DoExpand(ARecursive);
}

void TcxCustomGridRecord::CollapseRecord(bool ARecursive) {
  if (GetExpandable()) DoCollapse(ARecursive);
}

void TcxCustomGridRecord::KeyDown(Word& Key, TShiftState Shift) {
  // A character held back for an earlier key that typed none must not swallow this key's.
  FIgnoreNextKeyPress = false;
  // Read before the row may be made anew by its own key.
  const bool Destroying = GetDestroyingOnExpanding();
  switch (Key) {
    case VK_RETURN:
    case VK_F2:
    case VK_PROCESSKEY: {
      TcxCustomGridTableItem* Item = Controller()->FocusedItem();
      const bool Plain = Shift.Empty() || (Key == VK_RETURN && Shift == TShiftState{ssShift});
      if (!GetHasCells() || !Item || !Plain) return;
      TObjectRef ItemAlive = Item;  // the editing's handlers may free the view
      Item->SetEditing(true);
      // The input method's key goes on, so that what it composes reaches the editor now open.
      if (ItemAlive && Item->Editing() && Key != VK_PROCESSKEY) Key = 0;
      return;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const bool Open = Key == VK_RIGHT;
      if (!GetExpandable() || GetExpanded() == Open) return;
      Key = 0;
      SetExpanded(Open);  // this row may be gone after this
      return;
    }
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT: {
      if (!GetExpandable()) return;
      const Word Pressed = Key;
      Key = 0;
      TcxCustomGridTableViewData* Data = FViewData;
      const int Record = RecordIndex();
      TObjectRef DataAlive = Data;  // the opening's handlers may free the view
      if (Pressed == VK_MULTIPLY)
        ExpandRecord(true);
      else
        SetExpanded(Pressed == VK_ADD);
      // This row may be gone now. The pad's key also types its character, which the row
      // keeps from its editor. A row made anew by its opening (a group row) gives its
      // character the usual way. A row that outlives its opening may still have been made
      // anew, or its record moved to another row object, by a refresh or a handler meanwhile:
      // the row that shows its record now keeps the character.
      if (Destroying || !DataAlive) return;
      if (TcxCustomGridRecord* Now = Data->GetRecordByRecordIndex(Record)) Now->FIgnoreNextKeyPress = true;
      return;
    }
    default: return;
  }
}

void TcxCustomGridRecord::DoKeyPress(char32_t& Key) {
  if (FIgnoreNextKeyPress) {
    FIgnoreNextKeyPress = false;
    Key = 0;
    return;
  }
  KeyPress(Key);
}

void TcxCustomGridRecord::KeyPress(char32_t& Key) {
  // Backspace, Ctrl+V, Ctrl+X and every printable character open the editor; the character
  // goes to it when it could open. Other control characters pass.
  const bool Typed = Key == 8 || Key == 22 || Key == 24 || Key >= 32;
  TcxCustomGridTableItem* Item = Controller()->FocusedItem();
  if (!Typed || !GetHasCells() || !Item) return;
  const char32_t Char = Key;
  Key = 0;
  Controller()->EditingController()->ShowEditByKey(Item, Char);
}

bool TcxGridMasterDataRow::GetExpandable() const {
  return GridView()->ExpandButtonsForEmptyDetails() || GetHasChildren() || GetExpanded();
}

bool TcxGridMasterDataRow::GetExpanded() const { return DataController()->GetDetailExpanding(RecordIndex()); }

bool TcxGridMasterDataRow::ExpandOnDblClick() const {
  return GetExpandable() && GridView()->OptionsBehavior()->ExpandMasterRowOnDblClick;
}

void TcxGridMasterDataRow::DoExpand(bool ARecursive) {
  TcxCustomGridTableViewData* Data = ViewData();
  const int Record = RecordIndex();
  if (!DataController()->ChangeDetailExpanding(Record, true)) return;
  // Opening may have made the records anew: go on with the one that shows this record now,
  // and open everything in each of its detail views.
  TcxCustomGridRecord* Now = Data->GetRecordByRecordIndex(Record);
  if (!ARecursive || !Now || !Now->Expanded()) return;
  for (int I = 0; I < Now->DetailGridViewCount(); ++I)
    if (auto* Detail = dynamic_cast<TcxCustomGridTableView*>(Now->DetailGridViews(I))) Detail->ViewData()->ExpandAll(true);
}

void TcxGridMasterDataRow::DoCollapse(bool ARecursive) {
  if (ARecursive && GetExpanded())
    for (int I = 0; I < DetailGridViewCount(); ++I)
      if (auto* Detail = dynamic_cast<TcxCustomGridTableView*>(DetailGridViews(I))) Detail->ViewData()->CollapseAll(true);
  TcxCustomGrid* Grid = GridView()->Grid();
  DataController()->ChangeDetailExpanding(RecordIndex(), false);
  // A focused detail that closed gives the focus back.
  if (Grid) Grid->CheckFocusedView();
}

void TcxGridGroupRow::DoExpand(bool ARecursive) { DataController()->Groups()->ChangeExpanding(Index(), true, ARecursive); }

void TcxGridGroupRow::DoCollapse(bool ARecursive) { DataController()->Groups()->ChangeExpanding(Index(), false, ARecursive); }

bool TcxGridGroupRow::GetExpanded() const { return RowInfo().Expanded; }

bool TcxGridGroupRow::GetIsParent() const { return Level() < DataController()->Groups()->GetLevelCount(); }

bool TcxCustomGridRecord::HasChildren() const {
  TcxGridLevel* Level = GridView()->Level();
  if (!Level || !IsData()) return false;
  for (int I = 0; I < Level->VisibleCount(); ++I)
    if (FViewData->DataController()->GetDetailHasChildren(RecordIndex(), Level->VisibleItems(I)->Index()))
      return true;
  return false;
}

int TcxCustomGridRecord::ActiveDetailIndex() {
  TcxCustomDataController* DC = FViewData->DataController();
  int Index = DC->GetDetailActiveRelationIndex(RecordIndex());
  TcxGridLevel* Level = GridView()->Level();
  if (Index != -1 && !GridView()->IsDestroying() && Level && Index < Level->Count() && !Level->Items(Index)->Visible()) {
    TcxGridLevel* First = Level->GetFirstVisibleItem();
    Index = First ? First->Index() : -1;
    GridView()->BeginUpdate();
    SetActiveDetailIndex(Index);
    GridView()->EndUpdate();
  }
  return Index;
}

void TcxCustomGridRecord::SetActiveDetailIndex(int Value) {
  TcxCustomDataController* DC = FViewData->DataController();
  if (DC->GetDetailActiveRelationIndex(RecordIndex()) == Value) return;
  TcxCustomGridTableView* View = GridView();
  DC->ChangeDetailActiveRelationIndex(RecordIndex(), Value);
  // The grid hears of every change, with no level when the row shows no detail any more.
  TcxGridLevel* Level = View->Level();
  if (View->Grid())
    View->Grid()->DoActiveTabChanged(Level && Value >= 0 && Value < Level->Count() ? Level->Items(Value) : nullptr);
}

TcxGridRecordLink::TcxGridRecordLink(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return;
  RecordIndex = ARecord->RecordIndex();
  RowIndex = ARecord->Index();
  Level = ARecord->Level();
  IsGroup = !ARecord->IsData() && !ARecord->IsNewItemRecord();
}

TcxCustomGridRecord* TcxGridRecordLink::Find(TcxCustomGridTableViewData* AViewData) const {
  if (!AViewData) return nullptr;
  if (!IsGroup) return AViewData->GetRecordByRecordIndex(RecordIndex);
  if (RowIndex < 0 || RowIndex >= AViewData->RecordCount()) return nullptr;
  TcxCustomGridRecord* Row = AViewData->Records(RowIndex);
  return Row && !Row->IsData() && Row->Level() == Level && Row->RecordIndex() == RecordIndex ? Row : nullptr;
}

bool TcxGridRecordLink::SameAs(const TcxGridRecordLink& AOther) const {
  if (IsGroup != AOther.IsGroup || RecordIndex != AOther.RecordIndex) return false;
  return !IsGroup || (RowIndex == AOther.RowIndex && Level == AOther.Level);
}

TcxGridDragOpenInfoExpand::TcxGridDragOpenInfoExpand(TcxCustomGridRecord* ARecord)
    : GridView(ARecord->GridView()), Record(ARecord) {}

bool TcxGridDragOpenInfoExpand::SameAs(TcxCustomGridDragOpenInfo* AInfo) {
  // The base compares the kinds: only a request of this kind may be read as one.
  if (!TcxCustomGridDragOpenInfo::SameAs(AInfo)) return false;
  auto* Other = static_cast<TcxGridDragOpenInfoExpand*>(AInfo);
  return Other->GridView == GridView && Other->Record.SameAs(Record);
}

void TcxGridDragOpenInfoExpand::Open() {
  if (TcxCustomGridRecord* Found = Record.Find(GridView->ViewData())) Found->SetExpanded(true);
}

void TcxCustomGridTableController::BeginDragAndDrop() {
  if (EditingController()->IsEditing()) EditingController()->HideEdit(true);
  TcxCustomGridController::BeginDragAndDrop();
}

void TcxCustomGridTableController::EndDragAndDrop(bool Accepted) {
  TcxCustomGridController::EndDragAndDrop(Accepted);
  ShowEditIfAlways();
}

TcxCustomGridRecord* TcxCustomGridTableController::DragRecordAt(int X, int Y) {
  auto* HitTest = dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTest(X, Y));
  return HitTest ? HitTest->GridRecord() : nullptr;
}

void TcxCustomGridTableController::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TcxCustomGridController::DragOver(Source, X, Y, State, Accept);
  TcxCustomGridTableOptionsBehavior* Options = GridView()->OptionsBehavior();
  const bool Leaving = State == dsDragLeave;
  TcxCustomGridRecord* Over = Leaving ? nullptr : DragRecordAt(X, Y);
  SetDragRecordScrollDirection(Options->DragScrolling && !Leaving ? GetDragScrollDirection(X, Y) : 0);
  if (TcxCustomGrid* Grid = GridView()->Grid(); Grid && Options->DragOpening)
    Grid->Controller()->StartDragOpen(Leaving ? nullptr : GetDragOpenInfo(ViewInfo()->GetHitTest(X, Y)));
  if (Options->DragHighlighting) SetDragHighlightedRecord(Over);
  if (Options->DragFocusing == dfDragOver && Over && !Over->Focused()) Over->SetFocused(true);
}

int TcxCustomGridTableController::GetDragScrollDirection(int X, int Y) {
  // Scrolling while the drag waits at the first or the last record on the screen.
  TcxCustomGridRecord* Over = DragRecordAt(X, Y);
  if (!Over || Over->Index() < 0) return 0;
  const int Visible = std::max(1, VisibleRecordCount());
  if (Over->Index() == FTopRecordIndex && FTopRecordIndex > 0) return 3;
  if (Over->Index() == FTopRecordIndex + Visible - 1 && Over->Index() < ViewData()->RecordCount() - 1) return 4;
  return 0;
}

void TcxCustomGridTableController::DragScrollStep(int ADirection) {
  if (ADirection == 3 || ADirection == 4) ScrollRecords(ADirection == 4, 1);
}

std::unique_ptr<TcxCustomGridDragOpenInfo> TcxCustomGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  auto* HitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  TcxCustomGridRecord* Record = HitTest && HitTest->HitTestCode() == 103 ? HitTest->GridRecord() : nullptr;
  if (!Record) return nullptr;
  return std::make_unique<TcxGridDragOpenInfoExpand>(Record);
}

void TcxCustomGridTableController::StopDragOver() {
  SetDragRecordScrollDirection(0);
  SetDragHighlightedRecord(nullptr);
  if (TcxCustomGrid* Grid = GridView()->Grid()) Grid->Controller()->StopDragOpen();
}

void TcxCustomGridTableController::DragDrop(TObject* Source, int X, int Y) {
  TcxCustomGridController::DragDrop(Source, X, Y);
  TcxCustomGridRecord* Over = DragRecordAt(X, Y);
  // A drop ends the drag over this view, whoever started it: nothing is highlighted,
  // scrolled or opened afterwards.
  StopDragOver();
  if (GridView()->OptionsBehavior()->DragFocusing == dfDragDrop && Over) Over->SetFocused(true);
}

void TcxCustomGridTableController::EndDrag(TObject* Target, int X, int Y) {
  TcxCustomGridController::EndDrag(Target, X, Y);
  StopDragOver();
}

void TcxCustomGridTableController::BeforeStartDrag() {
  TcxCustomDataController* DC = DataController();
  if (!DC->IsEditing()) return;
  if (DC->GetEditState() & dceModified)
    DC->Post();
  else
    DC->Cancel();
}

bool TcxCustomGridTableController::StartDrag(TDragObject* DragObject) {
  if (!TcxCustomGridController::StartDrag(DragObject)) return false;
  if (TcxGridSite* S = Site())
    S->SetDragCursor(TCursor(DataController()->GetSelectedCount() < 2 ? crcxGridDrag : crcxGridMultiDrag));
  return true;
}

TcxCustomGridRecord* TcxCustomGridTableController::DragHighlightedRecord() const {
  return FDragHighlighted.Find(ViewData());
}

void TcxCustomGridTableController::SetDragHighlightedRecord(TcxCustomGridRecord* Value) {
  const TcxGridRecordLink Link(Value);
  if (Link.SameAs(FDragHighlighted)) return;
  // Both records are laid out again with the highlight where it is now.
  TcxCustomGridRecord* Old = DragHighlightedRecord();
  FDragHighlighted = Link;
  if (Old) Old->Invalidate();
  if (Value) Value->Invalidate();
}

void TcxCustomGridTableController::SetDragRecordScrollDirection(int ADirection) {
  if (ADirection == FDragRecordScrollDirection) return;
  FDragRecordScrollDirection = ADirection;
  if (ADirection == 0) {
    if (FDragRecordScrollTimer) FDragRecordScrollTimer->SetEnabled(false);
    return;
  }
  if (!FDragRecordScrollTimer) {
    FDragRecordScrollTimer = std::make_unique<TTimer>(nullptr);
    FDragRecordScrollTimer->SetInterval(20);
    FDragRecordScrollTimer->SetOnTimer([this](TObject*) {
      if (FDragRecordScrollDirection != 0) DragScrollStep(FDragRecordScrollDirection);
    });
  }
  FDragRecordScrollTimer->SetEnabled(true);
}

int TcxCustomGridRecord::DetailGridViewCount() const { return FViewData->DataController()->GetRelations()->GetCount(); }

TcxCustomGridView* TcxCustomGridRecord::DetailGridViews(int AIndex) const {
  return dynamic_cast<TcxCustomGridView*>(FViewData->DataController()->GetDetailLinkObject(RecordIndex(), AIndex));
}

TcxCustomGridView* TcxCustomGridRecord::ActiveDetailGridView() {
  int Index = ActiveDetailIndex();
  return Index == -1 ? nullptr : DetailGridViews(Index);
}

namespace {
// The table-like detail an open master row shows, else none.
TcxCustomGridTableView* OpenTableDetail(TcxCustomGridRecord* AMaster) {
  if (!AMaster->IsMaster() || !AMaster->Expanded()) return nullptr;
  return dynamic_cast<TcxCustomGridTableView*>(AMaster->ActiveDetailGridView());
}
}  // namespace

TcxCustomGridRecord* TcxGridMasterDataRow::GetFirstFocusableChild() {
  TcxCustomGridTableView* Detail = OpenTableDetail(this);
  if (!Detail) return nullptr;
  if (TcxCustomGridRecord* NewItem = Detail->ViewData()->NewItemRecord()) return NewItem;
  // The first row the detail may focus, searching from its start.
  return Detail->ViewData()->RecordAtRow(Detail->Controller()->FindNextRecord(-1, true, false));
}

TcxCustomGridRecord* TcxGridMasterDataRow::GetLastFocusableChild(bool ARecursive) {
  TcxCustomGridTableView* Detail = OpenTableDetail(this);
  if (!Detail) return nullptr;
  // The last row the detail may focus, searching back from its end.
  TcxCustomGridRecord* Last = Detail->ViewData()->RecordAtRow(Detail->Controller()->FindNextRecord(-1, false, true));
  if (!Last) return Detail->ViewData()->NewItemRecord();
  if (ARecursive)
    if (TcxCustomGridRecord* Deeper = Last->GetLastFocusableChild(true)) return Deeper;
  return Last;
}

TcxGridLevel* TcxCustomGridRecord::ActiveDetailLevel() {
  int Index = ActiveDetailIndex();
  TcxGridLevel* Level = GridView()->Level();
  return Index >= 0 && Level && Index < Level->Count() ? Level->Items(Index) : nullptr;
}

bool TcxCustomGridRecord::ActiveDetailGridViewExists() {
  // A row kept past its record (a deletion not refreshed yet) has no detail to ask for.
  if (!GetIsValid()) return false;
  // Finding the active detail may rebuild the rows and free this record: nothing of it is
  // read after that.
  TcxCustomDataController* DC = FViewData->DataController();
  const int Record = RecordIndex();
  const int Index = ActiveDetailIndex();
  return Index != -1 && DC->HasDetailLinkObject(Record, Index);
}

TcxCustomGridView* TcxCustomGridRecord::ShownDetailGridView() {
  TcxCustomDataController* DC = FViewData->DataController();
  const int Index = DC->GetDetailActiveRelationIndex(RecordIndex());
  TcxGridLevel* Level = GridView()->Level();
  if (Index == -1 || !Level || Index >= Level->Count() || !Level->Items(Index)->Visible()) return nullptr;
  return DC->HasDetailLinkObject(RecordIndex(), Index) ? DetailGridViews(Index) : nullptr;
}

TcxCustomGridTableItem* TcxCustomGridRecord::GroupedItem() const {
  if (IsData()) return nullptr;
  int Index = FViewData->DataController()->Groups()->GetGroupingItemIndex(FRecordInfo.Level);
  return Index >= 0 && Index < GridView()->ItemCount() ? GridView()->Items(Index) : nullptr;
}

String TcxCustomGridRecord::GetGroupRowCaption() const {
  TcxCustomGridTableItem* Item = GroupedItem();
  if (!Item) return String();
  TcxCustomDataController* DC = FViewData->DataController();
  String Text = Item->Caption() + " : " + Item->GetDisplayText(const_cast<TcxCustomGridRecord*>(this));
  String Summary = DC->Summary()->GetGroupRowSummaryText(FIndex);
  if (!Summary.empty()) Text += " " + Summary;
  return Text;
}

int TcxCustomGridRecord::ValueItemIndex(int AItemIndex) const {
  if (IsNewItemRecord()) return AItemIndex;
  TcxDataControllerGroups* Groups = FViewData->DataController()->Groups();
  return FRecordInfo.Level < Groups->GetLevelCount() ? Groups->GetGroupingItemIndex(FRecordInfo.Level) : AItemIndex;
}

String TcxCustomGridRecord::GetDisplayText(int AItemIndex) const {
  AItemIndex = ValueItemIndex(AItemIndex);
  TcxCustomGridTableView* View = GridView();
  if (View && AItemIndex >= 0 && AItemIndex < View->ItemCount())
    return View->Items(AItemIndex)->GetDisplayText(const_cast<TcxCustomGridRecord*>(this));
  return FViewData->DataController()->GetDisplayText(RecordIndex(), AItemIndex);
}

Variant TcxCustomGridRecord::GetValue(int AItemIndex) const {
  return FViewData->DataController()->GetValue(RecordIndex(), ValueItemIndex(AItemIndex));
}

int TcxCustomGridRecord::GetValueCount() const { return FViewData->DataController()->GetItemCount(); }

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem) {
  GridView()->Changed(new TcxGridRecordChange(GridView(), this, RecordIndex(), AItem));
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewData::GridView());
}

TcxCustomDataController* TcxCustomGridTableViewData::DataController() const { return GridView()->DataController(); }

int TcxCustomGridTableViewData::RecordCount() const { return DataController()->GetRowCount(); }

TcxCustomGridRecord* TcxCustomGridTableViewData::Records(int Index) {
  if (Index < 0 || Index >= RecordCount()) return nullptr;
  if (FRecords.size() != size_t(RecordCount())) FRecords.resize(size_t(RecordCount()));
  auto& Slot = FRecords[size_t(Index)];
  if (!Slot) {
    const TcxRowInfo Info = DataController()->GetRowInfo(Index);
    Slot = CreateRecord(GetRecordClass(Info), Index, Info);
  }
  return Slot.get();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int ARecordIndex) {
  if (FNewItemRecord && ARecordIndex == DataController()->GetNewItemRecordIndex()) return FNewItemRecord.get();
  if (ARecordIndex < 0) return nullptr;
  return Records(DataController()->GetRowIndexByRecordIndex(ARecordIndex, false));
}

TcxCustomGridRecord* TcxCustomGridTableViewData::EditingRecord() {
  TcxCustomDataController* DC = DataController();
  return DC->IsEditing() ? GetRecordByRecordIndex(DC->GetEditingRecordIndex()) : nullptr;
}

void TcxCustomGridTableViewData::Refresh(int ARecordCount) {
  FNewItemRecord.reset();
  CheckNewItemRecord();
  FRecords.clear();
  ++FGeneration;
  FRecords.resize(size_t(std::max(ARecordCount, 0)));
}

void TcxCustomGridTableViewData::DestroyRecords() {
  for (auto& Slot : FRecords) Slot.reset();
  ++FGeneration;
}

bool TcxCustomGridTableViewData::RefreshRecords() {
  const int Count = RecordCount();
  for (size_t I = 0; I < FRecords.size(); ++I) {
    const auto& Slot = FRecords[I];
    if (!Slot) continue;
    if (int(I) >= Count || Slot->ClassType() != GetRecordClass(DataController()->GetRowInfo(int(I)))) return false;
  }
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  for (auto& Slot : FRecords)
    if (Slot) Slot->RefreshRecordInfo();
  // A layout made before shows the records where they no longer are.
  ++FGeneration;
  return true;
}

void TcxCustomGridTableViewData::CheckNewItemRecord() {
  if (!HasNewItemRecord())
    FNewItemRecord.reset();
  else if (!FNewItemRecord)
    FNewItemRecord = CreateRecord(GetNewItemRecordClass(), -1, TcxRowInfo{});
}

void TcxCustomGridTableViewData::ExpandAll(bool ARecursive) {
  for (int I = 0; I < RecordCount(); ++I)
    if (TcxCustomGridRecord* R = Records(I)) R->ExpandRecord(ARecursive);
}

void TcxCustomGridTableViewData::CollapseAll(bool ARecursive) {
  for (int I = RecordCount() - 1; I >= 0; --I)
    if (TcxCustomGridRecord* R = Records(I)) R->CollapseRecord(ARecursive);
}

std::unique_ptr<TcxCustomGridRecord> TcxCustomGridTableViewData::CreateRecord(TClass AClass, int AIndex,
                                                                              const TcxRowInfo& AInfo) {
  // The rows take the view data, the row and its information, which the class registry's
  // one-argument creation cannot pass.
  if (AClass == TcxGridGroupRow::StaticClass()) return std::make_unique<TcxGridGroupRow>(this, AIndex, AInfo);
  if (AClass == TcxGridMasterDataRow::StaticClass()) return std::make_unique<TcxGridMasterDataRow>(this, AIndex, AInfo);
  if (AClass == TcxGridNewItemRow::StaticClass()) return std::make_unique<TcxGridNewItemRow>(this, AIndex, AInfo);
  if (AClass == TcxGridDataRow::StaticClass()) return std::make_unique<TcxGridDataRow>(this, AIndex, AInfo);
  return nullptr;
}

TcxCustomGridRecord* TcxCustomGridTableViewInfoCacheItem::GridRecord() const {
  return static_cast<TcxCustomGridTableView*>(Owner()->GridView())->ViewData()->Records(Index());
}

// ---------------------------------------------------------------- changes

void TcxGridDataChange::Apply() {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(GridView);
  if (!View) return;
  // The rows are others now: nothing measured of the old ones holds.
  View->ViewInfoCache()->SetCount(View->ViewData()->RecordCount());
  View->ViewData()->Refresh(View->ViewData()->RecordCount());
  View->DropLayoutOfOldRecords();
  int Top = View->Controller()->TopRecordIndex();
  View->Controller()->CheckTopRecordIndex(Top);
  View->Controller()->SetTopRecordIndex(Top);
  View->SizeChanged();
}

void TcxGridRecordChange::Apply() {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(GridView);
  if (!View) return;
  // A value of an item not shown changes nothing drawn.
  if (Item && !Item->IsVisible()) return;
  if (!View->IsVisible()) return;
  TRect Changed;
  switch (static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo())->RecalculateRecord(Record, Item, Changed)) {
    case TcxCustomGridTableViewInfo::rrNotShown: break;
    // Taller or lower (cells of several lines), it moves the records below it.
    case TcxCustomGridTableViewInfo::rrHeightChanged: View->SizeChanged(); break;
    case TcxCustomGridTableViewInfo::rrRecalculated: View->ViewChanged(Changed); break;
  }
}

bool TcxGridRecordChange::IsCoveredBy(TcxCustomGridChange* AChange) {
  auto* Later = dynamic_cast<TcxCustomGridViewChange*>(AChange);
  if (!Later || !Later->GridView || Later->GridView != GridView) return false;
  return dynamic_cast<TcxGridLayoutChange*>(AChange) || dynamic_cast<TcxGridSizeChange*>(AChange) ||
         dynamic_cast<TcxGridDataChange*>(AChange);
}

bool TcxGridRecordChange::SameAs(TcxCustomGridChange* AChange) {
  if (!TcxCustomGridViewChange::SameAs(AChange)) return false;
  auto* C = static_cast<TcxGridRecordChange*>(AChange);
  return C->Record == Record && C->RecordIndex == RecordIndex && C->Item == Item;
}

void TcxGridFocusedRecordChange::Apply() {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(GridView);
  if (!View || !View->IsReadyForChanges()) return;
  View->Controller()->FocusedRecordChanged(PrevFocusedRecordIndex, FocusedRecordIndex);
}

// ---------------------------------------------------------------- controller

TcxCustomGridTableView* TcxCustomGridTableController::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridController::GridView());
}
TcxCustomGridTableViewData* TcxCustomGridTableController::ViewData() const { return GridView()->ViewData(); }
TcxCustomDataController* TcxCustomGridTableController::DataController() const { return GridView()->DataController(); }

int TcxCustomGridTableController::FocusedRecordIndex() const { return DataController()->GetFocusedRowIndex(); }

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* AGridView)
    : TcxCustomGridController(AGridView) {}

// Made when first asked for, so that a controller of another kind makes its own.
TcxGridEditingController* TcxCustomGridTableController::EditingController() const {
  if (!FEditingController)
    FEditingController = const_cast<TcxCustomGridTableController*>(this)->CreateEditingController();
  return FEditingController.get();
}

std::unique_ptr<TcxGridEditingController> TcxCustomGridTableController::CreateEditingController() {
  return std::make_unique<TcxGridEditingController>(this);
}

TcxCustomGridTableController::~TcxCustomGridTableController() = default;

namespace {
// The editor's value belongs to the record it was opened on, and a record left with changes
// is posted before another one takes the focus.
void LeaveFocusedRecord(TcxGridEditingController* AEditingController, TcxCustomDataController* DC) {
  if (AEditingController->IsEditing()) {
    // An editor that serves every record stays; what was typed goes to the record left.
    if (AEditingController->MustRebuildEditOnRecordChange())
      AEditingController->HideEdit(true);
    else
      AEditingController->UpdateValue();
  }
  if (DC->IsEditing()) {
    DC->PostEditingData();
    if (DC->GetEditState() & dceModified)
      DC->Post();
    else if (DC->GetEditState() & dceInsert)
      DC->Cancel();
  }
}
}  // namespace

void TcxCustomGridTableController::SetFocusedRecordIndex(int Value) {
  if (Value < -1 || Value >= ViewData()->RecordCount()) return;
  // A record that may not take the focus is refused.
  if (TcxCustomGridRecord* Record = Value >= 0 ? ViewData()->Records(Value) : nullptr; Record && !Record->CanFocus())
    return;
  TcxCustomDataController* DC = DataController();
  // Posting the record left and the focus's notices run the application's handlers, which
  // may free the view.
  TObjectRef Alive = GridView();
  if (IsNewItemRowFocused()) {
    // What was typed into the new-item row is posted; the rows may have moved, so the target
    // is found again by its record.
    TcxCustomGridRecord* Target = ViewData()->Records(Value);
    int TargetRecordIndex = Target ? Target->RecordIndex() : -1;
    int CountBefore = DC->GetRecordCount();
    LeaveNewItemRow();
    if (!Alive) return;
    // A data set puts the posted record before its current one and the records are read
    // again in its order, the data controller's focus following its cursor onto the posted
    // record: the records from there on moved one place on.
    int Posted = DC->GetFocusedRecordIndex();
    if (TargetRecordIndex >= 0 && Posted >= 0 && DC->GetRecordCount() == CountBefore + 1 &&
        TargetRecordIndex >= Posted)
      ++TargetRecordIndex;
    if (TargetRecordIndex >= 0) Value = DC->GetRowIndexByRecordIndex(TargetRecordIndex, true);
  } else if (Value != FocusedRecordIndex()) {
    LeaveFocusedRecord(EditingController(), DC);
    if (!Alive) return;
  }
  const bool Again = Value >= 0 && Value == FocusedRecordIndex();
  DC->ChangeFocusedRowIndex(Value);
  // Unless the focus only follows a detail's (which leaves the rows where they are and the
  // detail focused): the record focused already hears of no change, so it is brought into
  // view here; and the view of a focused record is the one the keys go to.
  if (!Alive || FDetailFocusing || FocusedRecordIndex() != Value) return;
  if (Again) MakeFocusedRecordVisible();
  if (FocusedRecord()) GridView()->SetFocused(true);
}

void TcxCustomGridTableController::CheckGridModeBufferCount() {
  if (!DataController()->IsGridMode() || (FGridModeBufferTimer && FGridModeBufferTimer->Enabled())) return;
  if (!FGridModeBufferTimer) {
    FGridModeBufferTimer = std::make_unique<TTimer>(nullptr);
    FGridModeBufferTimer->SetInterval(1);
    FGridModeBufferTimer->SetOnTimer([this](TObject*) {
      FGridModeBufferTimer->SetEnabled(false);
      if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController())) Hooks->CheckGridModeBufferCount();
    });
  }
  FGridModeBufferTimer->SetEnabled(true);
}

void TcxCustomGridTableController::FocusTopRowFromNewItemRow() {
  // The top row as it is once the new record has joined the rows.
  TObjectRef Alive = GridView();
  LeaveNewItemRow();
  if (Alive) FocusRecord(ViewData()->Records(TopRecordIndex()));
}

void TcxCustomGridTableController::LeaveNewItemRow() {
  if (!IsNewItemRowFocused()) return;
  if (EditingController()->IsEditing()) EditingController()->HideEdit(true);
  DataController()->SetNewItemRowFocused(false);
}

bool TcxCustomGridTableController::IsNewItemRowFocused() const {
  return ViewData()->NewItemRecord() && DataController()->GetNewItemRowFocused();
}

TcxCustomGridRecord* TcxCustomGridTableController::FocusedRecord() const {
  return const_cast<TcxCustomGridTableController*>(this)->GetFocusedRecord();
}

TcxCustomGridRecord* TcxCustomGridTableController::GetFocusedRecord() {
  if (TcxCustomGridRecord* R = ViewData()->Records(FocusedRecordIndex())) return R;
  return IsNewItemRowFocused() ? ViewData()->NewItemRecord() : nullptr;
}

bool TcxCustomGridTableController::IsMultiSelectPoint(TcxCustomGridHitTest* AHitTest) {
  auto* Hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  TcxCustomGridRecord* Record = Hit ? Hit->GridRecord() : nullptr;
  return IsMultiSelect() && Record && Record->Focused() && Hit->SelectsRecord();
}

void TcxCustomGridTableController::InvalidateFocusedRecord() {
  if (TcxCustomGridRecord* Record = FocusedRecord()) Record->Invalidate();
}

void TcxCustomGridTableController::InvalidateSelection() {
  TcxCustomDataController* DC = DataController();
  for (int I = 0; I < DC->GetSelectedCount(); ++I)
    if (TcxCustomGridRecord* Record = ViewData()->Records(DC->GetSelectedRowIndex(I))) Record->Invalidate();
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::ControlFocusChanged() {
  TcxCustomGridController::ControlFocusChanged();
  InvalidateSelection();
}

void TcxCustomGridTableController::FocusRecord(TcxCustomGridRecord* ARecord) {
  if (ARecord && ARecord->IsNewItemRecord()) {
    if (IsNewItemRowFocused()) return;
    LeaveFocusedRecord(EditingController(), DataController());
    DataController()->SetNewItemRowFocused(true);
    // The data controller reports no row change for it: the view follows here.
    GridView()->ViewChanged();
    ShowEditIfAlways();
    return;
  }
  SetFocusedRecordIndex(ARecord ? ARecord->Index() : -1);
}

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* Value) {
  if (Value && !Value->CanFocus()) return;
  if (FFocusedItem == Value) {
    if (Value && CanMakeItemVisible()) MakeItemVisible(Value);
    return;
  }
  if (EditingController()->IsEditing() && EditingController()->EditingItem() != Value) EditingController()->HideEdit(true);
  TcxCustomGridTableItem* Prev = FFocusedItem;
  FFocusedItem = Value;
  FocusedItemChanged(Prev);
}

int TcxCustomGridTableController::FocusedItemIndex() const { return FFocusedItem ? FFocusedItem->VisibleIndex() : -1; }

void TcxCustomGridTableController::SetFocusedItemIndex(int Value) {
  SetFocusedItem(Value >= 0 && Value < GridView()->VisibleItemCount() ? GridView()->VisibleItems(Value) : nullptr);
}

bool TcxCustomGridTableController::CanMakeItemVisible() {
  TcxCustomGridTableView* View = GridView();
  return !View->ComponentState().Contains(csLoading) && !View->IsDestroying();
}

void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) {
  TcxCustomGridTableView* View = GridView();
  TcxControl* Control = View->Control();
  if (View->ComponentState().Contains(csLoading) || View->IsDestroying() ||
      (Control && (Control->ComponentState().Contains(csLoading) || Control->ComponentState().Contains(csDestroying))) ||
      (View->Grid() && View->Grid()->IsDestroying()))
    return;
  CancelIncSearching();
  if (FFocusedItem && CanMakeItemVisible()) MakeItemVisible(FFocusedItem);
  GridView()->ViewChanged();
  // Editing needs a focused item: the navigators' buttons change when there is one or none.
  if (!APrevFocusedItem || !FFocusedItem) View->RefreshNavigators();
  if (GridView()->OnFocusedItemChanged) GridView()->OnFocusedItemChanged(GridView(), APrevFocusedItem, FFocusedItem);
  ShowEditIfAlways();
}

void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* AItem) {
  if (IncSearchingItem() == AItem || GridView()->OptionsBehavior()->IncSearchItem == AItem) CancelIncSearching();
  if (GridView()->OptionsBehavior()->IncSearchItem == AItem) GridView()->OptionsBehavior()->IncSearchItem = nullptr;
  if (FFocusedItem == AItem) FFocusedItem = nullptr;
}

int TcxCustomGridTableController::VisibleRecordCount() { return 1; }

int TcxCustomGridTableController::GetVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown) {
  const int Count = ViewData()->RecordCount();
  if (AFirstRecordIndex < 0 || AFirstRecordIndex >= Count) return 0;
  const int Remaining = ACalculateDown ? Count - AFirstRecordIndex : AFirstRecordIndex + 1;
  return std::min(std::max(1, VisibleRecordCount()), Remaining);
}

int TcxCustomGridTableController::GetMaxTopRecordIndex() {
  return std::max(0, ViewData()->RecordCount() - std::max(1, VisibleRecordCount()));
}

int TcxCustomGridTableController::GetScrollBarRecordCount() { return ViewData()->RecordCount(); }

int TcxCustomGridTableController::GetScrollBarOffsetBegin() {
  TcxCustomDataController* DC = DataController();
  return DC->IsGridMode() && !DC->IsBOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarOffsetEnd() {
  TcxCustomDataController* DC = DataController();
  return DC->IsGridMode() && !DC->IsEOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarPosition() {
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController()); Hooks && Hooks->GetScrollBarPos() >= 0)
    return Hooks->GetScrollBarPos();
  return GetScrollBarOffsetBegin() + FTopRecordIndex;
}

int TcxCustomGridTableController::GetScrollBarTotal() {
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController()); Hooks && Hooks->GetScrollBarPos() >= 0)
    return Hooks->GetScrollBarRecordCount();
  return GetScrollBarOffsetBegin() + GetScrollBarRecordCount() + GetScrollBarOffsetEnd();
}

void TcxCustomGridTableController::SetScrollBarPosition(int Value) {
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController()); Hooks && Hooks->SetScrollBarPos(Value))
    return;
  if (DataController()->IsGridMode())
    SetTopRecordIndex(Value - GetScrollBarOffsetBegin());
  // The thumb at the end of its track shows the last rows, however many fit there.
  else if (Value >= GetScrollBarRecordCount() - std::max(1, VisibleRecordCount()))
    SetTopRecordIndex(GetMaxTopRecordIndex());
  else
    SetTopRecordIndex(Value);
}

void TcxCustomGridTableController::CheckTopRecordIndex(int& Value) {
  // In grid mode a top row before or past the loaded records moves the data set's window
  // over the distance first (as far as the data set goes); the top row then stays within
  // the loaded records.
  TcxCustomDataController* DC = DataController();
  const bool GridMode = DC->IsGridMode();
  if (Value < 0) {
    if (GridMode && !DC->IsBOF()) DC->Scroll(Value);
    Value = 0;
  }
  const int Last = std::max(0, ViewData()->RecordCount() - 1);
  if (Value > Last) {
    if (GridMode && !DC->IsEOF()) DC->Scroll(Value - Last);
    Value = std::max(0, ViewData()->RecordCount() - 1);
  }
  // Measured once: with rows of different heights the maximum lays rows out.
  int Max = GetMaxTopRecordIndex();
  if (Value > Max && GridMode && !FRecheckingTop && !DC->IsEOF() && !(DC->GetEditState() & dceInsert)) {
    DC->Scroll(Value - Max);
    Max = GetMaxTopRecordIndex();
  }
  if (Value > Max) Value = Max;
}

void TcxCustomGridTableController::SetTopRecordIndex(int Value) {
  if (FCheckingTop) return;
  FCheckingTop = true;
  CheckTopRecordIndex(Value);
  FCheckingTop = false;
  if (FTopRecordIndex == Value) return;
  const int Distance = Value - FTopRecordIndex;
  FTopRecordIndex = Value;
  auto* Info = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  const bool CouldCheck = Info->CanCheckCoordinates;
  Info->CanCheckCoordinates = false;
  // Rows already on screen move with their pixels where the view allows it. A master view
  // reports a size change instead: the rows that come into view bring details of their own
  // to measure (the grid's too when the master is not itself a detail).
  if (GridView()->CanScrollRecordsBy(Distance))
    GridView()->ScrollRecords(Distance);
  else if (GridView()->HasDetailLevels())
    GridView()->SizeChanged(GridView()->IsDetail());
  else
    GridView()->LayoutChanged();
  Info->CanCheckCoordinates = CouldCheck;
  if (GridView()->OnTopRecordIndexChanged) GridView()->OnTopRecordIndexChanged(GridView());
}

void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord) {
  TcxCustomGridTableView* View = GridView();
  TcxCustomGrid* Grid = View->Grid();
  if (!ARecord || !Grid) return;
  // A press on a row of a detail inside this view leaves this view's rows where they are:
  // the row pressed stays under the mouse.
  if (auto* Focused = dynamic_cast<TcxCustomGridTableView*>(Grid->FocusedView());
      Focused && Focused != View && Focused->IsDetailOf(View) && Focused->PressInProgress())
    return;
  // The new-item row stays above the scrolled rows.
  if (ARecord->IsNewItemRecord()) return;
  const int Row = ARecord->Index();
  if (Row < FTopRecordIndex)
    SetTopRecordIndex(Row);
  else if (VisibleRecordCount() <= 0) {
    if (Row > FTopRecordIndex) SetTopRecordIndex(Row);
  } else {
    // Below the page: it becomes the last row of a page, as many rows above it as fit. What
    // fits is measured before the move, the rows seen are counted by the layout that follows
    // it; should that layout still end above the record, the step is taken again until the
    // top stays.
    while (Row >= FTopRecordIndex + VisibleRecordCount()) {
      const int Previous = FTopRecordIndex;
      SetTopRecordIndex(Row - GetVisibleRecordCount(Row, false) + 1);
      if (FTopRecordIndex <= Previous) break;
    }
  }
  // A detail's row is only seen when its master row is: the master views follow, unless the
  // detail is being pressed.
  if (!View->IsDetail() || View->PressInProgress()) return;
  auto* Master = dynamic_cast<TcxCustomGridTableView*>(View->GetMasterGridView());
  const int MasterRow = View->GetMasterRowIndex();
  if (Master && MasterRow >= 0 && MasterRow < Master->ViewData()->RecordCount())
    Master->Controller()->MakeRecordVisible(Master->ViewData()->Records(MasterRow));
}

void TcxCustomGridTableController::MakeFocusedRecordVisible() { MakeRecordVisible(FocusedRecord()); }

TcxGridPressInProgress::TcxGridPressInProgress(TcxCustomGridTableView* AView)
    : FView(AView), FPrevious(AView->PressInProgress()) {
  FView->AddDestroyWatch(&FView);
  AView->SetPressInProgress(true);
}

TcxGridPressInProgress::~TcxGridPressInProgress() {
  if (!FView) return;
  FView->RemoveDestroyWatch(&FView);
  static_cast<TcxCustomGridTableView*>(FView)->SetPressInProgress(FPrevious);
}

namespace {
// Under multi-select in the grid's focused view its focused record becomes the anchor and
// the only selected record.
void SelectFocusedAlone(TcxCustomGridView* AView) {
  TcxCustomGrid* Grid = AView->Grid();
  auto* Focused = dynamic_cast<TcxCustomGridTableView*>(Grid ? Grid->FocusedView() : AView);
  if (!Focused) return;
  TcxCustomGridTableController* C = Focused->Controller();
  const int Row = C->FocusedRecordIndex();
  if (!C->IsMultiSelect() || Row < 0) return;
  Focused->DataController()->SetSelectionAnchor(Row);
  C->MakeOnlySelected(Row);
}

// Focuses a record of any view of the grid, which then becomes the grid's focused view.
bool FocusRecordOfItsView(TcxCustomGridRecord* ARecord) {
  // The master rows hosting the detail take the focus first, so that the data sets of the
  // master chain stand on them before the detail's data set moves. That may rebuild the
  // detail's records: the record is found again by its row.
  auto* View = static_cast<TcxCustomGridTableView*>(ARecord->GridView());
  bool NewItem = ARecord->IsNewItemRecord();
  int Row = ARecord->Index();
  std::vector<std::pair<TcxCustomGridTableView*, int>> Hosts;
  for (TcxCustomGridView* V = View; V->IsDetail(); V = V->GetMasterGridView()) {
    auto* Master = dynamic_cast<TcxCustomGridTableView*>(V->GetMasterGridView());
    if (!Master) break;
    Hosts.emplace_back(Master, V->GetMasterRowIndex());
  }
  // Each step runs the application's handlers, which may free the views: a view gone ends
  // the move as made, and nothing of it is touched any more.
  TObjectRef Alive = View;
  for (auto It = Hosts.rbegin(); It != Hosts.rend(); ++It) {
    if (It->second >= 0 && It->first->Controller()->FocusedRecordIndex() != It->second)
      It->first->Controller()->SetFocusedRecordIndex(It->second);
    if (!Alive) return true;
  }
  TcxCustomGridRecord* Record = NewItem ? View->ViewData()->NewItemRecord() : View->ViewData()->RecordAtRow(Row);
  if (!Record) return false;
  TcxCustomGridTableController* C = View->Controller();
  C->FocusRecord(Record);
  if (!Alive) return true;
  if (C->FocusedRecord() != Record) return false;
  View->SetFocused(true);
  if (Alive) C->MakeFocusedRecordVisible();
  return true;
}
}  // namespace

bool TcxCustomGridTableController::FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                   bool AGoIntoDetails) {
  return MoveFocusToNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle, AGoIntoDetails, true);
}

bool TcxCustomGridTableController::FocusNextExistingRecord(bool AGoForward) {
  return MoveFocusToNextRecord(FocusedRecordIndex(), AGoForward, false, false, false);
}

bool TcxCustomGridTableController::MoveFocusToNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                         bool AGoIntoDetails, bool AMayAppend) {
  // A move that takes the grid's focus into another view (a detail, or out of it to the
  // master) starts the selection anew there: the record reached is selected alone and
  // anchors the next range. The key that made the move reaches only this view, which no
  // longer has the focus and so selects nothing.
  TcxCustomGridView* Watch = GridView();
  const bool WasFocused = Watch->GetFocused();
  Watch->AddDestroyWatch(&Watch);
  bool Moved = false;
  try {
    Moved = FocusNextRecordInGrid(AFocusedRecordIndex, AGoForward, AGoOnCycle, AGoIntoDetails, AMayAppend);
  } catch (...) {
    if (Watch) Watch->RemoveDestroyWatch(&Watch);
    throw;
  }
  if (!Watch) return Moved;
  Watch->RemoveDestroyWatch(&Watch);
  if (Watch->GetFocused() != WasFocused) SelectFocusedAlone(Watch);
  return Moved;
}

bool TcxCustomGridTableController::FocusNextRecordInGrid(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                         bool AGoIntoDetails, bool AMayAppend) {
  // The edit in progress is settled before the next record is looked for: a changed record
  // is posted and the search goes on from where it stands then (posting may move it); a new
  // record nobody typed into is dropped, and dropping it is the move when the record that
  // follows it in that direction is the one it was put in front of.
  if (DataController()->IsEditing() && !IsNewItemRowFocused()) {
    TcxCustomGridView* Watch = GridView();
    Watch->AddDestroyWatch(&Watch);
    bool Dropped = false;
    try {
      if (EditingController()->IsEditing()) {
        if (EditingController()->MustRebuildEditOnRecordChange())
          EditingController()->HideEdit(true);
        else
          EditingController()->UpdateValue();
      }
      TcxCustomDataController* DC = Watch ? DataController() : nullptr;
      if (DC && DC->IsEditing()) {
        DC->PostEditingData();
        if (DC->GetEditState() & dceModified) {
          DC->Post();
          if (Watch && AFocusedRecordIndex != -1) AFocusedRecordIndex = FocusedRecordIndex();
        } else if ((DC->GetEditState() & dceInsert) && AGoForward != DC->IsEOF()) {
          DC->Cancel();
          Dropped = true;
        }
      }
    } catch (...) {
      if (Watch) Watch->RemoveDestroyWatch(&Watch);
      throw;
    }
    if (!Watch) return true;
    Watch->RemoveDestroyWatch(&Watch);
    if (Dropped) return true;
  }
  // In grid mode the window holds only a part of the data set: "before the first record" is
  // the data set's start, and a move from there forward (or backward round the end) goes to
  // the data set's first (last) record, not to the first (last) row loaded.
  if (DataController()->IsGridMode() && AFocusedRecordIndex < 0 && (AGoForward || AGoOnCycle))
    return AGoForward ? FocusFirstRecord() : FocusLastRecord();
  // Forward from an open master row: into the first record of its detail.
  if (AGoIntoDetails && AGoForward)
    if (TcxCustomGridRecord* Master = ViewData()->Records(AFocusedRecordIndex))
      if (TcxCustomGridRecord* Child = Master->GetFirstFocusableChild()) return FocusRecordOfItsView(Child);
  // In grid mode the record window moves over the data set at its ends first. The data set
  // learns that it stands at its end only on trying to go past it: then the window has not
  // moved and the search starts where it stood.
  TcxCustomDataController* DC = DataController();
  if (DC->IsGridMode() && AFocusedRecordIndex >= 0) {
    int Loaded = ViewData()->RecordCount();
    if (AGoForward && AFocusedRecordIndex == Loaded - 1 && !DC->IsEOF()) {
      DC->Scroll(1);
      if (!DC->IsEOF()) AFocusedRecordIndex = std::min(AFocusedRecordIndex, ViewData()->RecordCount() - 1) - 1;
    } else if (!AGoForward && AFocusedRecordIndex == 0 && !DC->IsBOF()) {
      DC->Scroll(-1);
      if (!DC->IsBOF()) AFocusedRecordIndex = 1;
    }
  }
  // Only a record that may take the focus is a place to move to.
  const int Next = FindNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle);
  if (Next < 0) {
    // Past the last record a view that allows it takes a new one.
    if (AGoForward && AMayAppend && CanAppend(true)) {
      CreateNewRecord(true);
      return (DataController()->GetEditState() & dceInsert) != 0;
    }
    // Past the ends of a detail: forward on to the master's next row, backward up to the
    // master row itself, or past it when it may not take the focus. A detail in grid mode
    // runs over its own data set, whose end is where the move stops.
    TcxCustomGridView* MasterView = GridView()->IsDetail() ? GridView()->GetMasterGridView() : nullptr;
    auto* Master = dynamic_cast<TcxCustomGridTableView*>(MasterView);
    int MasterRow = GridView()->GetMasterRowIndex();
    if (!Master || MasterRow < 0) return false;
    TcxCustomGridRecord* MasterRecord = Master->ViewData()->Records(MasterRow);
    if (AGoForward || !MasterRecord || !MasterRecord->CanFocus())
      return !DC->IsGridMode() && Master->Controller()->MoveFocusToNextRecord(MasterRow, AGoForward, AGoOnCycle,
                                                                             !AGoForward, AMayAppend);
    return FocusRecordOfItsView(MasterRecord);
  }
  // Backward onto an open master row: the last record of its detail, as deep as it goes.
  // The row takes the focus first: a detail sharing its data set with the other masters'
  // details shows its own records only then.
  TObjectRef Alive = GridView();
  if (AGoIntoDetails && !AGoForward && ViewData()->Records(Next)->GetFirstFocusableChild()) {
    SetFocusedRecordIndex(Next);
    if (!Alive) return true;
    if (FocusedRecordIndex() != Next) return false;
    if (TcxCustomGridRecord* Last = ViewData()->Records(Next)->GetLastFocusableChild(true))
      return FocusRecordOfItsView(Last);
  }
  if (!GridView()->GetFocused()) return FocusRecordOfItsView(ViewData()->Records(Next));
  SetFocusedRecordIndex(Next);
  return !Alive || FocusedRecordIndex() == Next;
}

bool TcxCustomGridTableController::FocusFirstRecord() {
  if (ViewData()->RecordCount() == 0) return false;
  // Grid mode: the window moves to the data set's first record, which takes the focus.
  if (DataController()->IsGridMode()) {
    DataController()->GotoFirst();
    return true;
  }
  const int First = FindNextRecord(-1, true, false);
  if (First < 0) return false;
  TObjectRef Alive = GridView();
  SetFocusedRecordIndex(First);
  return !Alive || FocusedRecordIndex() == First;
}

bool TcxCustomGridTableController::FocusLastRecord() {
  int Last = ViewData()->RecordCount() - 1;
  if (Last < 0) return false;
  if (DataController()->IsGridMode()) {
    DataController()->GotoLast();
    return true;
  }
  Last = FindNextRecord(-1, false, true);
  if (Last < 0) return false;
  TObjectRef Alive = GridView();
  SetFocusedRecordIndex(Last);
  return !Alive || FocusedRecordIndex() == Last;
}

namespace {
// A move to another record may have taken the focus into a detail or back to the master: the
// grid's focused view holds the record reached.
TcxCustomGridTableController* ControllerOfFocusedView(TcxCustomGridTableController* AController) {
  TcxCustomGrid* Grid = AController->GridView()->Grid();
  auto* Focused = dynamic_cast<TcxCustomGridTableView*>(Grid ? Grid->FocusedView() : nullptr);
  return Focused ? Focused->Controller() : AController;
}
}  // namespace

// A view freed by a handler during the move selects nothing.
bool TcxCustomGridTableController::GoToFirst() {
  TObjectRef Alive = GridView();
  const bool Moved = FocusFirstRecord();
  if (Moved && Alive) SelectFocusedAlone(GridView());
  return Moved;
}

bool TcxCustomGridTableController::GoToLast(bool AGoIntoDetails) {
  TObjectRef Alive = GridView();
  const bool Moved = AGoIntoDetails && !DataController()->IsGridMode() ? FocusNextRecord(-1, false, true, true)
                                                                        : FocusLastRecord();
  if (Moved && Alive) SelectFocusedAlone(GridView());
  return Moved;
}

bool TcxCustomGridTableController::GoToNext(bool AGoIntoDetails, bool ASelect) {
  TObjectRef Alive = GridView();
  const bool Moved = FocusNextRecord(FocusedRecordIndex(), true, false, AGoIntoDetails);
  if (Moved && ASelect && Alive) SelectFocusedAlone(GridView());
  return Moved;
}

bool TcxCustomGridTableController::GoToPrev(bool AGoIntoDetails, bool ASelect) {
  TObjectRef Alive = GridView();
  const bool Moved = FocusNextRecord(FocusedRecordIndex(), false, false, AGoIntoDetails);
  if (Moved && ASelect && Alive) SelectFocusedAlone(GridView());
  return Moved;
}

int TcxCustomGridTableController::SelectedRecordCount() const { return DataController()->GetSelectedCount(); }

TcxCustomGridRecord* TcxCustomGridTableController::SelectedRecords(int AIndex) const {
  TcxCustomDataController* DC = DataController();
  if (AIndex < 0 || AIndex >= DC->GetSelectedCount()) return nullptr;
  return ViewData()->Records(DC->GetSelectedRowIndex(AIndex));
}

void TcxCustomGridTableController::ClearSelection() { DataController()->ClearSelection(); }

void TcxCustomGridTableController::SelectAll() { DataController()->SelectAll(); }

TcxCustomGridTableController* TcxCustomGridTableController::MasterController() const {
  TcxCustomGridView* View = GridView();
  auto* Master = dynamic_cast<TcxCustomGridTableView*>(View->IsDetail() ? View->GetMasterGridView() : nullptr);
  return Master ? Master->Controller() : nullptr;
}

bool TcxCustomGridTableController::FocusNextPage(bool ASelect) {
  if (ViewData()->RecordCount() == 0) return false;
  MakeFocusedRecordVisible();
  int Visible = std::max(1, VisibleRecordCount());
  int LastVisible = std::min(FTopRecordIndex + Visible, ViewData()->RecordCount()) - 1;
  if (FocusedRecordIndex() == LastVisible) ScrollPageDown();
  LastVisible = std::min(FTopRecordIndex + Visible, ViewData()->RecordCount()) - 1;
  TObjectRef Alive = GridView();
  SetFocusedRecordIndex(LastVisible);
  if (!Alive) return true;
  const bool Focused = FocusedRecordIndex() == LastVisible;
  if (Focused && ASelect) SelectFocusedAlone(GridView());
  return Focused;
}

bool TcxCustomGridTableController::FocusPrevPage(bool ASelect) {
  if (ViewData()->RecordCount() == 0) return false;
  MakeFocusedRecordVisible();
  if (FocusedRecordIndex() == FTopRecordIndex) ScrollPageUp();
  TObjectRef Alive = GridView();
  SetFocusedRecordIndex(FTopRecordIndex);
  if (!Alive) return true;
  const bool Focused = FocusedRecordIndex() == FTopRecordIndex;
  if (Focused && ASelect) SelectFocusedAlone(GridView());
  return Focused;
}

int TcxCustomGridTableController::FindNextIndex(int AStart, int ACount, bool AGoForward, bool AGoOnCycle,
                                                bool& ACycled, const std::function<bool(int)>& AQualifies) {
  ACycled = false;
  // Going back from before the start reaches the last index only by going round.
  if (AStart < 0 && !AGoForward && !AGoOnCycle) return -1;
  for (int Step = 1; Step <= ACount; ++Step) {
    int I = AStart < 0 ? (AGoForward ? Step - 1 : ACount - Step) : AStart + (AGoForward ? Step : -Step);
    if (I < 0 || I >= ACount) {
      if (!AGoOnCycle) return -1;
      I = (I % ACount + ACount) % ACount;
      ACycled = true;
    }
    if (AQualifies(I)) return I;
  }
  return -1;
}

int TcxCustomGridTableController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycled) {
  return FindNextIndex(AFocusedItemIndex, GridView()->VisibleItemCount(), AGoForward, AGoOnCycle, ACycled,
                       [this](int I) { return GridView()->VisibleItems(I)->CanFocus(); });
}

int TcxCustomGridTableController::FindNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle) {
  bool Cycled;
  return FindNextIndex(AFocusedRecordIndex, ViewData()->RecordCount(), AGoForward, AGoOnCycle, Cycled,
                       [this](int I) {
                         TcxCustomGridRecord* Record = ViewData()->Records(I);
                         return Record && Record->CanFocus();
                       });
}

bool TcxCustomGridTableController::FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                                 bool AGoToNextRecordOnCycle) {
  bool Cycled;
  int I = FindNextItem(AFocusedItemIndex, AGoForward, AGoOnCycle || AGoToNextRecordOnCycle, Cycled);
  if (I < 0) return false;
  if (Cycled && AGoToNextRecordOnCycle) {
    TObjectRef Alive = GridView();
    if (IsNewItemRowFocused()) {
      LeaveFocusedRecord(EditingController(), DataController());
      if (!Alive) return true;
    } else {
      if (!FocusNextRecord(FocusedRecordIndex(), AGoForward, false, true)) return false;
      if (!Alive) return true;
      // The record reached, in whichever view, takes the focus on its first (last) cell when
      // it has cells to focus.
      TcxCustomGridTableController* Reached = ControllerOfFocusedView(this);
      TcxCustomGridRecord* Record = Reached->FocusedRecord();
      if (!Record || !Record->HasCells() || !Reached->GridView()->OptionsSelection()->CellSelect()) return false;
      return Reached->FocusNextItem(-1, AGoForward, true, false);
    }
  }
  SetFocusedItem(GridView()->VisibleItems(I));
  return true;
}

void TcxCustomGridTableController::ScrollPage(bool AForward) {
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController()); Hooks && Hooks->DoScrollPage(AForward))
    return;
  if (AForward)
    ScrollPageDown();
  else
    ScrollPageUp();
}

void TcxCustomGridTableController::ScrollPageDown() {
  SetTopRecordIndex(FTopRecordIndex + std::max(1, VisibleRecordCount()));
}

void TcxCustomGridTableController::ScrollPageUp() {
  SetTopRecordIndex(FTopRecordIndex - std::max(1, VisibleRecordCount()));
}

void TcxCustomGridTableController::ScrollRecords(bool AForward, int ACount) {
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController());
      Hooks && Hooks->DoScroll(AForward, ACount))
    return;
  SetTopRecordIndex(FTopRecordIndex + (AForward ? ACount : -ACount));
}

bool TcxCustomGridTableController::MultiSelect() const { return GridView()->OptionsSelection()->MultiSelect(); }

bool TcxCustomGridTableController::IsEditing() const { return EditingController()->IsEditing(); }

bool TcxCustomGridTableController::IsMultiSelect() const {
  return GridView()->OptionsSelection()->MultiSelect() && GridView()->GetFocused();
}

// Of the keys held with a press or release, Shift, Alt and Ctrl decide how it selects.
static TShiftState MultiSelectMouseKeys(TShiftState AShift) { return AShift * TShiftState{ssShift, ssAlt, ssCtrl}; }

void TcxCustomGridTableController::MultiSelectMouseDown(int ARowIndex, TShiftState AShift) {
  ClearPendingSelection();
  if (!IsMultiSelect() || ARowIndex < 0) return;
  TcxCustomDataController* DC = DataController();
  const TShiftState Keys = MultiSelectMouseKeys(AShift);
  if (Keys == TShiftState{ssShift} || Keys == TShiftState{ssShift, ssCtrl}) {
    if (DC->HasSelectionAnchor()) DC->SelectFromAnchor(ARowIndex, Keys.Contains(ssCtrl));
    return;
  }
  const bool Ctrl = Keys == TShiftState{ssCtrl};
  // A press with no key or Ctrl alone makes the row the anchor of the next range; with Alt
  // among the keys the anchor stays where it was.
  const bool Anchors = Keys.Empty() || Ctrl;
  // A selected record waits for the button to come up, as a drag could still take the
  // selection away; the second press of a double click starts no drag and acts at once:
  // with Ctrl it toggles, so a Ctrl+double-click leaves the record as it was before.
  if (DC->IsRowSelected(ARowIndex) && !AShift.Contains(ssDouble)) {
    FPendingSelectRecordIndex = DC->GetRowInfo(ARowIndex).RecordIndex;
    FPendingSelectAnchors = Anchors;
  } else if (Ctrl)
    DC->ChangeRowSelection(ARowIndex, !DC->IsRowSelected(ARowIndex));
  else
    MakeOnlySelected(ARowIndex);
  // After the toggle: a row taken out of the selection would otherwise drop the anchor.
  if (Anchors) DC->SetSelectionAnchor(ARowIndex);
}

void TcxCustomGridTableController::MultiSelectMouseUp(int ARowIndex, TShiftState AShift) {
  const int Pending = FPendingSelectRecordIndex;
  const bool Anchors = FPendingSelectAnchors;
  ClearPendingSelection();
  TcxCustomDataController* DC = DataController();
  if (Pending < 0 || ARowIndex < 0 || ARowIndex >= DC->GetRowCount() || !IsMultiSelect()) return;
  if (DC->GetRowInfo(ARowIndex).RecordIndex != Pending) return;
  if (MultiSelectMouseKeys(AShift) == TShiftState{ssCtrl})
    DC->ChangeRowSelection(ARowIndex, !DC->IsRowSelected(ARowIndex));
  else
    MakeOnlySelected(ARowIndex);
  // The row the press made the anchor stays the anchor, also when it was taken out.
  if (Anchors) DC->SetSelectionAnchor(ARowIndex);
}

void TcxCustomGridTableController::MakeOnlySelected(int ARowIndex) {
  TcxCustomDataController* DC = DataController();
  if (DC->GetSelectedCount() == 1 && DC->IsRowSelected(ARowIndex)) return;
  DC->BeginUpdate();
  try {
    DC->ClearSelection();
    DC->ChangeRowSelection(ARowIndex, true);
  } catch (...) {
    DC->EndUpdate();
    throw;
  }
  DC->EndUpdate();
}

void TcxCustomGridTableController::MultiSelectKeyDown(Word AKey, TShiftState AShift) {
  int Row = FocusedRecordIndex();
  if (!IsMultiSelect() || Row < 0) return;
  TcxCustomDataController* DC = DataController();
  if (AKey == VK_SPACE && AShift.Contains(ssCtrl)) {
    DC->ChangeRowSelection(Row, !DC->IsRowSelected(Row));
    FEatKeyPress = true;
    return;
  }
  if (AShift.Contains(ssShift)) {
    if (DC->HasSelectionAnchor() && !(DC->GetEditState() & dceInsert)) DC->SelectFromAnchor(Row, false);
    return;
  }
  DC->SetSelectionAnchor(Row);
  if (AShift == TShiftState{ssCtrl}) return;
  DC->BeginUpdate();
  try {
    DC->ClearSelection();
    DC->ChangeRowSelection(Row, true);
  } catch (...) {
    DC->EndUpdate();
    throw;
  }
  DC->EndUpdate();
}

TcxCustomGridTableItem* TcxCustomGridTableController::IncSearchingItem() const {
  if (!IsIncSearching()) return nullptr;
  const int I = DataController()->Search()->GetItemIndex();
  return I >= 0 && I < GridView()->ItemCount() ? GridView()->Items(I) : nullptr;
}

TcxCustomGridTableItem* TcxCustomGridTableController::GetIncSearchItem() const {
  TcxCustomGridTableView* View = GridView();
  if (FFocusedItem && View->OptionsSelection()->CellSelect()) return FFocusedItem;
  if (TcxCustomGridTableItem* Item = View->OptionsBehavior()->IncSearchItem) return Item;
  return View->VisibleItemCount() > 0 ? View->VisibleItems(0) : nullptr;
}

bool TcxCustomGridTableController::IsIncSearching() const { return DataController()->Search()->GetSearching(); }

String TcxCustomGridTableController::IncSearchingText() const { return DataController()->Search()->GetSearchText(); }

void TcxCustomGridTableController::SetIncSearchingText(const String& Value) {
  TcxCustomGridTableItem* Item = GetIncSearchItem();
  if (!Item || (IsIncSearching() && Value == IncSearchingText())) return;
  TObjectRef Alive = GridView();  // focusing the record found may free the view
  if (Value.empty())
    CancelIncSearching();
  else
    DataController()->Search()->Locate(Item->Index(), Value);
  if (Alive) GridView()->ViewChanged();
}

void TcxCustomGridTableController::CancelIncSearching() {
  if (!IsIncSearching()) return;
  DataController()->Search()->Cancel();
  GridView()->ViewChanged();
}

void TcxCustomGridTableController::KeyPress(char32_t& Key) {
  if (FEatKeyPress) {
    FEatKeyPress = false;
    Key = 0;
    return;
  }
  // The incremental search keeps the characters while it may search its item; what it
  // leaves, typed into a cell, opens the cell's editor with the character typed.
  TcxCustomGridTableItem* Item = GetIncSearchItem();
  if ((Key == 8 || Key >= 32) && Item && Item->CanIncSearch() && !DataController()->IsEditing()) {
    if (Key != 8) {  // Backspace was handled by KeyDown
      String Text = IsIncSearching() ? IncSearchingText() : String();
      AppendUtf8(Text, Key);
      // Focusing the record found runs the application's handlers, which may free the view.
      TObjectRef Alive = GridView();
      SetIncSearchingText(Text);
      if (!Alive) {
        Key = 0;
        return;
      }
    }
    Key = 0;
  }
  // The focused record's turn, also for a character the search took (it comes as none):
  // the record holds back the character of a pad key that opened or closed it.
  if (TcxCustomGridRecord* Focused = FocusedRecord()) Focused->DoKeyPress(Key);
}

void TcxCustomGridTableController::IncSearchKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_BACK: {
      String Text = IncSearchingText();
      // Drop the last character (not byte).
      size_t Cut = Text.size();
      while (Cut > 0 && (static_cast<unsigned char>(Text[--Cut]) & 0xC0) == 0x80) {}
      SetIncSearchingText(Text.substr(0, Cut));
      Key = 0;
      return;
    }
    case VK_ESCAPE:
      CancelIncSearching();
      Key = 0;
      return;
    case VK_UP:
    case VK_DOWN:
      if (Shift.Contains(ssCtrl)) {
        DataController()->Search()->LocateNext(Key == VK_DOWN);
        Key = 0;
      }
      return;
    default: return;
  }
}

void TcxCustomGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  // Moving the focus runs the application's handlers, which may free the view (a window that
  // closes when the operator moves on): then nothing of it is touched any more, and the key
  // ends there.
  TObjectRef Alive = GridView();
  if (IsIncSearching()) {
    // A key the search takes is the key after a Ctrl+Space toggle as any other.
    FEatKeyPress = false;
    IncSearchKeyDown(Key, Shift);
    if (!Alive || Key == 0) return;
  }
  const Word Pressed = Key;
  const int PrevFocused = FocusedRecordIndex();
  const int PrevTop = FTopRecordIndex;
  DoKeyDown(Key, Shift);
  if (!Alive) {
    Key = 0;
    return;
  }
  // The key's selection comes after its move: Tab and Enter that reach another record select
  // it as the row keys do.
  if (IsKeyForMultiSelect(Pressed, Shift, FocusedRecordIndex() != PrevFocused)) {
    MultiSelectKeyDown(Pressed, Shift);
    if (!Alive) {
      Key = 0;
      return;
    }
  }
  // Rows scrolled by a held key are shown as they pass, not only once the keys stop coming.
  if (FTopRecordIndex != PrevTop)
    if (TcxGridSite* S = GridView()->GetSite(); S && S->HandleAllocated()) S->Update();
}

bool TcxCustomGridTableController::IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) {
  (void)AShift;
  return AKey == VK_SPACE || AKey == VK_PRIOR || AKey == VK_NEXT || AFocusedRecordChanged;
}

bool TcxCustomGridTableController::IsKeyForMultiSelect(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) {
  return IsMultiSelect() && IsMultiSelectKey(AKey, AShift, AFocusedRecordChanged);
}

void TcxCustomGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  // The character to swallow comes right after its key; one that never came (Ctrl+Space
  // gives none) must not swallow the next key's character.
  FEatKeyPress = false;
  bool Ctrl = Shift.Contains(ssCtrl);
  // Ctrl+Space only toggles the focused record's selection (after the key, as every key
  // selects) and types nothing.
  if (Key == VK_SPACE && Ctrl) {
    Key = 0;
    return;
  }
  if (Key == 'A' && Shift == TShiftState{ssCtrl} && IsMultiSelect()) {
    DataController()->SelectAll();
    Key = 0;
    return;
  }
  // The focused record takes its own keys first: the editing keys, and those that open and
  // close it. Enter that the editor passed on has closed the editor and goes on to the next
  // cell.
  if (TcxCustomGridRecord* Record = FEnterPassThrough ? nullptr : FocusedRecord()) {
    TObjectRef Alive = GridView();  // opening the row or the editor runs the application's handlers
    Record->KeyDown(Key, Shift);
    if (!Alive) {
      Key = 0;
      return;
    }
    if (Key == 0) return;
  }
  if (Key == VK_RETURN && GridView()->OptionsBehavior()->GoToNextCellOnEnter &&
      (Shift.Empty() || Shift == TShiftState{ssShift})) {
    FocusNextCell(!Shift.Contains(ssShift), false);
    Key = 0;
    return;
  }
  if (Key == VK_TAB && GridView()->OptionsBehavior()->FocusCellOnTab && (Shift.Empty() || Shift == TShiftState{ssShift})) {
    FocusNextCell(!Shift.Contains(ssShift), false);
    Key = 0;
    return;
  }
  if (Key == VK_INSERT && Shift.Empty() && CanInsert(true)) {
    CreateNewRecord(false);
    Key = 0;
    return;
  }
  if (Key == VK_DELETE && (Shift.Empty() || Shift == TShiftState{ssCtrl}) && CanDelete(true)) {
    DeleteSelection();
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE && DataController()->IsEditing()) {
    TObjectRef Alive = GridView();
    DataController()->Cancel();
    Key = 0;
    if (!Alive) return;
    // Under multi-select the record the focus is on (back on, after a dropped insert) is
    // selected again.
    if (IsMultiSelect() && FocusedRecordIndex() >= 0) DataController()->ChangeRowSelection(FocusedRecordIndex(), true);
    return;
  }
  TcxCustomGridRecord* NewItemRecord = ViewData()->NewItemRecord();
  switch (Key) {
    case VK_UP:
    case VK_PRIOR:
      // Above the first record lies the new-item row; in grid mode the first row of the
      // window is not the first record while the data set has records before it.
      if (NewItemRecord && !IsNewItemRowFocused() && IsBof())
        FocusRecord(NewItemRecord);
      else if (IsNewItemRowFocused())
        break;
      else if (Key == VK_UP)
        FocusNextRecord(FocusedRecordIndex(), false, false, true);
      else
        FocusPrevPage(false);
      break;
    case VK_DOWN:
      if (IsNewItemRowFocused())
        FocusTopRowFromNewItemRow();
      else
        FocusNextRecord(FocusedRecordIndex(), true, false, true);
      break;
    case VK_NEXT:
      if (IsNewItemRowFocused())
        FocusTopRowFromNewItemRow();
      else
        FocusNextPage(false);
      break;
    // Home and End move along the cells of a row only where a cell can have the focus
    // (cell selection on, a row with cells); otherwise, and with Ctrl, they go to the first
    // and the last record.
    case VK_HOME:
      if (Ctrl || !HomeEndMoveAlongCells())
        FocusFirstRecord();
      else
        FocusNextItem(-1, true, false, false);
      break;
    case VK_END:
      if (Ctrl || !HomeEndMoveAlongCells())
        FocusLastRecord();
      else
        FocusNextItem(-1, false, true, false);
      break;
    case VK_LEFT: FocusNextItem(FocusedItemIndex(), false, false, false); break;
    case VK_RIGHT: FocusNextItem(FocusedItemIndex(), true, false, false); break;
    // Space selects (after the key) and goes on to type its character.
    default: return;
  }
  Key = 0;
}

bool TcxCustomGridTableController::HomeEndMoveAlongCells() {
  TcxCustomGridRecord* Record = FocusedRecord();
  return GridView()->VisibleItemCount() > 0 && GridView()->OptionsSelection()->CellSelect() && Record &&
         Record->HasCells();
}

bool TcxCustomGridTableController::CanAppend(bool AOption) {
  TcxCustomDataController* DC = DataController();
  return (DC->GetEditOperations() & dceopAppend) && !(DC->GetEditState() & dceInsert) &&
         (!AOption || GridView()->OptionsData()->Appending);
}

bool TcxCustomGridTableController::CanDelete(bool AOption) {
  return (DataController()->GetEditOperations() & dceopDelete) && (!AOption || GridView()->OptionsData()->Deleting) &&
         !IsNewItemRowFocused();
}

bool TcxCustomGridTableController::CanInsert(bool AOption) {
  return (DataController()->GetEditOperations() & dceopInsert) && (!AOption || GridView()->OptionsData()->Inserting);
}

void TcxCustomGridTableController::CreateNewRecord(bool AAppend) {
  TcxCustomDataController* DC = DataController();
  bool WasEditing = EditingController()->IsEditing();
  if (AAppend ? !CanAppend(false) : !CanInsert(false)) return;
  // What the editor holds was typed for the record it stands on, and goes there before the
  // new record takes the focus: a data set told to insert while it edits drops an edit its
  // controls have not written, and the editor would then carry the text into the new record.
  // An editor made for one record closes as the focus leaves it (one whose value fails its
  // check stays, and nothing is made).
  if (WasEditing) {
    if (EditingController()->MustRebuildEditOnRecordChange())
      EditingController()->HideEdit(true);
    else
      EditingController()->UpdateValue();
  }
  if (AAppend) {
    DC->Append();
  } else {
    DC->Insert();
    if (IsMultiSelect() && DC->GetFocusedRowIndex() >= 0) {
      DC->ClearSelection();
      DC->ChangeRowSelection(DC->GetFocusedRowIndex(), true);
    }
  }
  if ((DC->GetEditState() & dceInsert) && GridView()->OptionsBehavior()->FocusFirstCellOnNewRecord) {
    FocusNextItem(-1, true, false, false);
    if (WasEditing) EditingController()->ShowEdit();
  }
}

void TcxCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  TcxCustomDataController* DC = DataController();
  if (DC->GetFocusedRowIndex() < 0 && DC->GetSelectedCount() == 0) return;
  // The view's multi-select setting decides, also for a view the program deletes from while
  // another view has the focus.
  bool Several = GridView()->OptionsSelection()->MultiSelect() &&
                 (DC->GetSelectedCount() > 1 || (DC->GetSelectedCount() == 1 && !DC->IsRowSelected(DC->GetFocusedRowIndex())));
  if (GridView()->OptionsData()->DeletingConfirmation) {
    String Text = cxLoadResourceString(Several ? &scxGridDeletingSelectedConfirmationText
                                               : &scxGridDeletingFocusedConfirmationText);
    if (MessageBox(Text, cxLoadResourceString(&scxGridDeletingConfirmationCaption), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
      return;
  }
  // The editor's record may be the one going: it closes without writing.
  if (EditingController()->IsEditing()) EditingController()->HideEdit(false);
  if (Several)
    DC->DeleteSelection();
  else
    DC->DeleteFocused();
}

bool TcxCustomGridTableController::IsKeyForController(Word AKey, TShiftState AShift) {
  (void)AShift;
  switch (AKey) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT: return true;
    // An editor that is always shown leaves the arrows across cells to the grid.
    case VK_LEFT:
    case VK_RIGHT: return GridView()->OptionsBehavior()->AlwaysShowEditor;
    default: return false;
  }
}

void TcxCustomGridTableController::ShowEditIfAlways() {
  if (!GridView()->OptionsBehavior()->AlwaysShowEditor || !FFocusedItem) return;
  TcxCustomGridRecord* Record = FocusedRecord();
  if (!Record || !Record->IsData()) {
    if (EditingController()->IsEditing()) EditingController()->HideEdit(false);
    return;
  }
  if (EditingController()->EditingItem() != FFocusedItem) EditingController()->ShowEdit(FFocusedItem);
}

bool TcxCustomGridTableController::FocusNextCell(bool AGoForward, bool AOnlyWithinRecord) {
  const bool OnCycle = GridView()->OptionsBehavior()->FocusCellOnCycle;
  TcxCustomGridRecord* Record = FocusedRecord();
  if (Record && Record->HasCells() && GridView()->OptionsSelection()->CellSelect())
    return FocusNextItem(FocusedItemIndex(), AGoForward, false, OnCycle);
  // A record that shows no cells (a group row), or a view without cell selection, has no
  // cell to move along: the focus goes on to the next record, or stays.
  TObjectRef Alive = GridView();
  if (AOnlyWithinRecord || !OnCycle || !FocusNextRecord(FocusedRecordIndex(), AGoForward, false, true)) return false;
  if (!Alive) return true;
  TcxCustomGridTableController* Reached = ControllerOfFocusedView(this);
  if (Reached->FocusedRecord() && Reached->FocusedRecord()->HasCells()) Reached->FocusNextItem(-1, AGoForward, true, false);
  return true;
}

bool TcxCustomGridTableController::WantsTab() { return GridView()->OptionsBehavior()->FocusCellOnTab; }

void TcxCustomGridTableController::FocusLost() {
  TcxCustomGridController::FocusLost();
  // A view that gives up the focus because it is being destroyed is no table view any more
  // and keeps no selection.
  if (TcxCustomGridController::GridView()->IsDestroying()) return;
  TcxCustomDataController* DC = DataController();
  const int Row = FocusedRecordIndex();
  if (GridView()->OptionsSelection()->MultiSelect() && GridView()->OptionsSelection()->UnselectFocusedRecordOnExit() &&
      Row >= 0 && DC->GetSelectedCount() == 1 && DC->IsRowSelected(Row))
    DC->ChangeRowSelection(Row, false);
}

bool TcxCustomGridTableController::IsCancelOnExitApplicable() {
  if (!GridView()->OptionsData()->CancelOnExit) return false;
  const int State = DataController()->GetEditState();
  return (State & dceInsert) && !(State & (dceModified | dceChanging));
}

void TcxCustomGridTableController::EnterSite() {
  TcxCustomGridController::EnterSite();
  ShowEditIfAlways();
}

void TcxCustomGridTableController::ExitSite() {
  TcxCustomGridController::ExitSite();
  if (IsCancelOnExitApplicable())
    DataController()->Cancel();
  else
    DataController()->PostEditingData();
}

void TcxCustomGridTableController::DetailFocused(TcxCustomGridView* ADetail) {
  const int Row = ADetail->GetMasterRowIndex();
  if (Row < 0 || Row == FocusedRecordIndex()) return;
  TFlagGuard Focusing(FDetailFocusing, true);
  SetFocusedRecordIndex(Row);
}

void TcxCustomGridTableController::BeforeKillFocus() {
  TcxCustomGridController::BeforeKillFocus();
  // A view giving up the focus because it is being destroyed is no table view any more: its
  // editor and its edit go with it.
  if (TcxCustomGridController::GridView()->IsDestroying()) return;
  TcxCustomGridTableView* View = GridView();
  const bool Loading = View->IsLoading();
  // A view going (or a grid or form going with it) neither checks nor posts what was typed:
  // nobody is left to answer its questions, and its data controller goes with it.
  TcxCustomGrid* Grid = View->Grid();
  const bool Going = View->IsDestroying() || !Grid || Grid->IsDestroying() ||
                     Grid->ComponentState().Contains(csDestroying);
  if (EditingController()->IsEditing()) EditingController()->HideEdit(!Loading && !Going);
  if (Loading || Going) return;
  TcxCustomDataController* DC = DataController();
  if (!DC->IsEditing()) return;
  DC->PostEditingData();
  // A new record nobody typed into is dropped rather than stored empty.
  if (DC->GetEditState() & dceModified)
    DC->Post();
  else if (DC->GetEditState() & dceInsert)
    DC->Cancel();
}

bool TcxCustomGridTableController::IsFocusedInside() {
  TcxCustomEdit* Edit = EditingController()->IsEditing() ? EditingController()->Edit() : nullptr;
  return Edit && Edit->IsFocused();
}

bool TcxCustomGridTableController::MayFocus() {
  if (!TcxCustomGridController::MayFocus()) return false;
  TcxGridSite* S = Site();
  if (!S || !S->IsFocused() || !EditingController()->IsEditing()) return true;
  // An always-shown editor is not checked here: the press goes on to the cell pressed, and
  // the editor closing for it checks its value then.
  if (GridView()->OptionsBehavior()->AlwaysShowEditor) return false;
  TcxCustomEdit* Edit = EditingController()->Edit();
  return !Edit || Edit->ValidateEdit(true);
}

bool TcxCustomGridTableController::AreAllRecordsShown() {
  return VisibleRecordCount() == ViewData()->RecordCount();
}

void TcxCustomGridTableController::FocusGained() {
  TcxCustomGridController::FocusGained();
  // A view made the focused one while the grid has the keyboard (a key moving into a
  // detail or back to its master) takes the keyboard to its own site.
  TcxCustomGrid* G = GridView()->Grid();
  TcxGridSite* Site = GridView()->GetSite();
  if (G && Site && !Site->Focused() && G->IsFocused() && Site->CanFocus()) Site->SetFocus();
  ShowEditIfAlways();
}

void TcxCustomGridTableController::AfterLayoutCalculated() {
  // A layout in other bounds (a larger window) may leave the scroll positions beyond their
  // new limits: they are applied again, which shows the last rows and columns at the end.
  auto* Info = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  // What now lies under a still mouse lights up (and what moved away goes out): the site
  // hears a mouse move where the cursor stands once the layout is done.
  if (!Info->IsInternalUse() && Info->IsLayoutOfSite())
    if (TcxGridSite* S = GridView()->GetSite(); S && S->HandleAllocated() && S->Visible()) {
      TPoint Cursor;
      GetCursorPos(Cursor);
      if (PtInRect(S->ClientRect(), S->ScreenToClient(Cursor))) PostMouseMove(S);
    }
  if (Info->CanCheckCoordinates && !Info->IsInternalUse() && Info->IsLayoutOfSite()) {
    Info->CanCheckCoordinates = false;
    CheckTopRecordIndexAgain();
    Info->CanCheckCoordinates = true;
  }
  EditingController()->UpdateEditPosition();
  EditingController()->HideEditIfClipped();
  TcxCustomGridController::AfterLayoutCalculated();
}

void TcxCustomGridTableController::BeforeLayoutCalculated() {
  TcxCustomGridController::BeforeLayoutCalculated();
  EditingController()->BeforeLayout();
}

void TcxCustomGridTableController::BeforePaint() {
  TcxCustomGridController::BeforePaint();
  EditingController()->PlaceEditIfNeeded();
}

void TcxCustomGridTableController::CheckTopRecordIndexAgain() {
  FRecheckingTop = true;
  SetTopRecordIndex(FTopRecordIndex);
  FRecheckingTop = false;
}

void TcxCustomGridTableController::CalcScrollBarsParameters() {
  TcxGridSite* S = Site();
  if (!S) return;
  S->SetScrollBarInfo(RecordsScrollBarKind(), 0, GetScrollBarTotal() - 1, 1, std::max(1, VisibleRecordCount()),
                      GetScrollBarPosition(), true, true);
}

void TcxCustomGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind != RecordsScrollBarKind()) return;
  // Over the data set's records (grid mode): the steps move the focus, the released thumb
  // moves the data set.
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController()); Hooks && Hooks->GetScrollBarPos() >= 0) {
    switch (AScrollCode) {
      case scLineUp: ScrollRecords(false, 1); break;
      case scLineDown: ScrollRecords(true, 1); break;
      case scPageUp: ScrollPage(false); break;
      case scPageDown: ScrollPage(true); break;
      case scPosition: Hooks->SetScrollBarPos(AScrollPos); break;
      default: break;
    }
    AScrollPos = Hooks->GetScrollBarPos();
    return;
  }
  switch (AScrollCode) {
    case scLineUp: ScrollRecords(false, 1); break;
    case scLineDown: ScrollRecords(true, 1); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    // Over the data set the rows follow the thumb once it is let go (each move would fetch
    // records); over loaded records they follow it as it moves.
    case scTrack:
      if (!DataController()->IsGridMode()) SetScrollBarPosition(AScrollPos);
      break;
    case scPosition:
      if (DataController()->IsGridMode()) SetScrollBarPosition(AScrollPos);
      break;
    default: break;
  }
  AScrollPos = GetScrollBarPosition();
}

void TcxCustomGridTableController::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex) {
  (void)APrevFocusedRecordIndex, (void)AFocusedRecordIndex;
  if (!FDetailFocusing) MakeFocusedRecordVisible();
  GridView()->ViewChanged();
  ShowEditIfAlways();
  // An editor kept from the record left shows this record's value, over this record's cell.
  EditingController()->UpdateEditValue();
  EditingController()->UpdateEditPosition();
}

// ---------------------------------------------------------------- editing controller

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* AController)
    : FController(AController), FEditList(std::make_unique<TcxInplaceEditList>()) {}

TcxGridEditingController::~TcxGridEditingController() {
  StopEditTimer();
  ReleaseEdit();
}

void TcxGridEditingController::ReleaseEdit() {
  if (!FEdit) return;
  FEdit->OnKeyDown = nullptr;
  FEdit->OnExit = nullptr;
  FEdit->OnFocusChanged = nullptr;
  FEdit->OnInplaceKeyDown = nullptr;
  FEdit->OnInplacePost = nullptr;
  FEdit->OnEditing = nullptr;
  FEdit->SetParent(nullptr);
  FEdit = nullptr;
}

// The editor of the focused record's cell, which OnGetProperties may choose per record.
TcxCustomEditProperties* TcxGridEditingController::EditingProperties() const {
  return FEditingItem ? FEditingItem->GetPropertiesForRecord(FController->FocusedRecord()) : nullptr;
}

void TcxGridEditingController::SetEditingItem(TcxCustomGridTableItem* Value) {
  if (Value == FEditingItem || FSettingItem) return;
  FSettingItem = true;
  try {
    TcxCustomGridTableView* View = FController->GridView();
    if (Value) {
      bool Allow = Value->CanEdit();
      if (Allow && View->OnEditing) View->OnEditing(View, Value, Allow);
      if (!Allow) {
        FSettingItem = false;
        return;
      }
      // Moving the focus closes the other item's editor with what was typed written to the
      // record, not thrown away: the operator's input is kept. A value that fails its check
      // stops the switch here, its error going on to the caller, with that editor left open.
      FController->SetFocusedItem(Value);
    }
    HideEdit(false);
    FEditingItem = Value;
    if (Value) {
      try {
        ShowEdit(Value);
      } catch (...) {
        FEditingItem = nullptr;
        throw;
      }
      if (!FPreparing && !FEdit) FEditingItem = nullptr;
    }
  } catch (...) {
    FSettingItem = false;
    throw;
  }
  FSettingItem = false;
}

bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent) {
  if (FPreparing || FHiding || !AItem) return false;
  TcxGridSite* Site = FController->Site();
  if (AItem == FEditingItem && !FSettingItem)
    return FEdit && (AIsMouseEvent || (Site && Site->Focused() && !FEdit->Focused()));
  FPreparing = true;
  bool Result = false;
  try {
    // The editor opens only where the keyboard already is (the view's window, or the editor
    // of another item, which hands it back as it closes): a delayed edit whose time comes
    // after the operator went to another control, or Editing set from code while another
    // control has the focus, must not pull the focus back. A press on a cell focuses the
    // view's window before it gets here.
    if (Site && Site->IsFocused()) {
      AItem->SetEditing(true);
      if (FEditingItem == AItem) {
        try {
          FEdit = FEditList->GetEdit(EditingProperties());
        } catch (...) {
          FPreparing = false;
          AItem->SetEditing(false);
          throw;
        }
        InitEdit();
        Result = true;
      }
    }
  } catch (...) {
    FPreparing = false;
    throw;
  }
  FPreparing = false;
  if (Result && Site) Site->SetTabStop(false);
  return Result;
}

void TcxGridEditingController::InitEdit() {
  TcxCustomEditProperties* P = FEdit->GetActiveProperties();
  FPrevChange = P->OnChange;
  FPrevEditValueChanged = P->OnEditValueChanged;
  P->OnChange = nullptr;
  P->OnEditValueChanged = nullptr;
  FEdit->SetParent(FController->Site());
  FPlaced = false;
  UpdateEditPosition();
  UpdateEditValue();
  FEdit->OnInplaceKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EditAfterKeyDown(Key, Shift); };
  FEdit->OnEditing = [this](TObject*, bool& Allow) {
    FInitiating = true;
    Allow = FEditingItem && FEditingItem->CanInitEditing();
    FInitiating = false;
  };
  FEdit->OnInplacePost = [this](TObject*) { UpdateValue(); };
  P->OnChange = [this](TObject*) { EditChanged(); };
  P->OnEditValueChanged = [this](TObject*) { EditValueChanged(); };
  FEdit->OnExit = [this](TObject*) { EditExit(); };
  FEdit->OnFocusChanged = [this](TObject*) { EditFocusChanged(); };
  FEdit->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
  TcxCustomGridTableView* View = FController->GridView();
  if (View->OnInitEdit) View->OnInitEdit(View, FEditingItem, FEdit);
}

void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* AItem) {
  if (!AItem) AItem = FController->FocusedItem();
  if (PrepareEdit(AItem, false)) FEdit->Activate(AItem->EditData());
}

void TcxGridEditingController::ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey) {
  if (PrepareEdit(AItem, false)) FEdit->ActivateByKey(AKey, AItem->EditData());
}

void TcxGridEditingController::ShowEditByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, int X, int Y) {
  if (!PrepareEdit(AItem, true)) return;
  // The press is replayed in the editor's parent's coordinates.
  TPoint P = FController->Site()->ScreenToClient({X, Y});
  FEdit->ActivateByMouse(AShift, P.X, P.Y, AItem->EditData());
}

void TcxGridEditingController::HideEdit(bool AAccept) {
  FUpdateNeeded = false;
  StopEditTimer();
  if (FHiding || !FEditingItem) return;
  FHiding = true;
  try {
    if (AAccept && FEdit) {
      if (!FEdit->Deactivate()) {
        FHiding = false;
        throw EAbort();
      }
      FController->DataController()->PostEditingData();
      // The text may have been written without a data set asking for it (no data link).
      if (FEdit && FEdit->EditModified()) UpdateValue();
      // Run-time data (a most-recently-used list) goes to the properties the focused record's
      // cell is edited with, which OnGetProperties may choose apart from the item's own.
      if (FEdit && FEditingItem)
        if (TcxCustomEditProperties* Target = EditingProperties(); Target && Target != FEdit->GetActiveProperties())
          FEdit->GetActiveProperties()->CopyRuntimeDataTo(Target);
    }
    // The setting flag is left as it is: a switch to another item (SetEditingItem) closes
    // this editor on its way and is still to open the next one, which it may only do while
    // its flag holds.
    FEditingItem = nullptr;
    TcxCustomGridTableView* View = FController->GridView();
    TcxGridSite* Site = FController->Site();
    // The focused view's window is a tab stop again, as far as the grid's TabStop allows.
    if (Site && View->GetFocused()) View->UpdateSiteTabStop(true);
    if (FEdit) {
      TcxCustomEditProperties* P = FEdit->GetActiveProperties();
      P->OnChange = FPrevChange;
      P->OnEditValueChanged = FPrevEditValueChanged;
      bool HadFocus = FEdit->Focused();
      FEdit->SetModifiedAfterEnter(false);
      FEdit->SetEditModified(false);
      // The keyboard goes back to the view's window before the editor leaves it: an editor
      // taken away with the focus would hand it out of the window, and the window's exit
      // would settle the record (an untouched new one dropped) as if the operator had left
      // the view. A view that is no longer the focused one (closing its editor as it loses
      // the focus) leaves the keyboard to the grid, whose newly focused view takes it.
      if (HadFocus && View->GetFocused()) {
        FEdit->OnFocusChanged = nullptr;
        if (Site && Site->CanFocusEx()) Site->SetFocus();
        ReleaseEdit();
      } else {
        ReleaseEdit();
        if (TcxCustomGrid* Grid = HadFocus ? View->Grid() : nullptr; Grid && Grid->CanFocusEx()) Grid->SetFocus();
      }
      View->ViewChanged();
    }
  } catch (...) {
    FHiding = false;
    throw;
  }
  FHiding = false;
  FErrorOnExit = false;
}

void TcxGridEditingController::StartEditByTimer(TcxCustomGridTableItem* AItem) {
  StopEditTimer();
  FClickTimerItem = AItem;
  if (!FClickTimer) {
    FClickTimer = std::make_unique<TTimer>(nullptr);
    FClickTimer->SetOnTimer([this](TObject*) {
      TcxCustomGridTableItem* Item = FClickTimerItem;
      StopEditTimer();
      if (Item) Item->SetEditing(true);
    });
  }
  FClickTimer->SetInterval(GetDoubleClickTime());
  FClickTimer->SetEnabled(true);
}

void TcxGridEditingController::StopEditTimer() {
  if (FClickTimer) FClickTimer->SetEnabled(false);
  FClickTimerItem = nullptr;
}

void TcxGridEditingController::UpdateEditValue() {
  if (!FEditingItem || FHiding || FInitiating || !FEdit || FEdit->IsPosting()) return;
  FEdit->SetEditValue(FEditingItem->GetEditValue());
  FEdit->SetEditModified(false);
  FEdit->SelectAll();
}

bool TcxGridEditingController::MustRebuildEditOnRecordChange() {
  TcxCustomGridTableView* View = FController->GridView();
  if (!View->OptionsBehavior()->AlwaysShowEditor) return true;
  if (FEditingItem) {
    TcxCustomEditProperties* Properties = EditingProperties();
    if (FEditingItem->OnGetProperties || FEditingItem->ShowButtons(false) ||
        (Properties && (Properties->GetSupportedOperations() & 1) != 0))
      return true;
  }
  return bool(View->OnEditing) || bool(View->OnInitEdit);
}

void TcxGridEditingController::UpdateValue() {
  if (!FEditingItem || !FEdit || !FEdit->EditModified()) return;
  FEdit->ValidateEdit(true);
  FEditingItem->SetEditValue(FEdit->EditValue());
  FEdit->SetEditModified(false);
}

namespace {
// Left edge of an editor kept open while its cell is not on screen.
constexpr int kEditOutOfSight = 30000;
}  // namespace

void TcxGridEditingController::UpdateEditPosition() {
  if (!FEdit || !FEditingItem) return;
  if (IsRectEmpty(FEditingItem->GetFocusedCellEditBounds())) return;
  if (!FInitiating) {
    if (FPreparing)
      PlaceEdit();
    else
      FUpdateNeeded = true;
  }
  FPlaced = true;
}

void TcxGridEditingController::HideEditIfClipped() {
  if (!FEdit || !FEditingItem) return;
  if (FPlaced && !FEditingItem->IsFocusedCellClipped()) return;
  FUpdateNeeded = false;
  if (!FPreparing) FEdit->SetBounds(kEditOutOfSight, FEdit->Top(), FEdit->Width(), FEdit->Height());
}

void TcxGridEditingController::PlaceEdit() {
  FUpdateNeeded = false;
  if (!FEdit || !FEditingItem) return;
  TRect R = FEditingItem->GetFocusedCellEditBounds();
  if (IsRectEmpty(R)) return;
  // A cell clipped by a later layout (a scroll) keeps its editor, out of sight; an editor
  // being shown goes where its cell is.
  if (!FPreparing && FEditingItem->IsFocusedCellClipped()) OffsetRect(R, kEditOutOfSight - R.Left, 0);
  FEdit->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  // The editor shows as the cell it covers: the column's or the record's colours and font.
  FEditingItem->InitFocusedCellEditStyle(FEdit->Style());
}

void TcxGridEditingController::PlaceEditIfNeeded() {
  if (FUpdateNeeded) PlaceEdit();
}

void TcxGridEditingController::EditPropertiesRemoved(TcxCustomEditProperties* AProperties) {
  if (FEditingItem && EditingProperties() == AProperties) HideEdit(false);
  FEditList->DisposeEdit(AProperties);
}

bool TcxGridEditingController::CanViewTakeFocus() {
  return !IsEditing() || !FEdit || !FEdit->Focused() || FHiding;
}

void TcxGridEditingController::EditAfterKeyDown(Word& Key, TShiftState Shift) {
  if (FController->IsKeyForController(Key, Shift)) FController->KeyDown(Key, Shift);
}

void TcxGridEditingController::EditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomGridTableView* View = FController->GridView();
  // Whatever the key does, it does to a cell the operator can see: a cell scrolled away while
  // its editor stayed open comes back first.
  if (TcxCustomGridTableItem* Focused = FController->FocusedItem(); Focused && FController->CanMakeItemVisible())
    FController->MakeItemVisible(Focused);
  if (Key == VK_RETURN) {
    HideEdit(true);
    if (View->OptionsBehavior()->GoToNextCellOnEnter) {
      Word Enter = VK_RETURN;
      FController->SetEnterPassThrough(true);
      // The move to the next cell may free the view, this controller with it: the key ends
      // there.
      TObjectRef Alive = View;
      try {
        FController->KeyDown(Enter, Shift);
      } catch (...) {
        if (Alive) FController->SetEnterPassThrough(false);
        throw;
      }
      Key = 0;
      if (!Alive) return;
      FController->SetEnterPassThrough(false);
      ShowEdit();
    } else {
      FController->ShowEditIfAlways();
    }
    Key = 0;
  } else if (Key == VK_ESCAPE) {
    bool Modified = FEdit && FEdit->EditModified();
    HideEdit(false);
    if (Modified) Key = 0;
    // Unmodified: the key goes on to the controller, which cancels the record edit.
    else {
      TObjectRef Alive = View;
      FController->KeyDown(Key, Shift);
      Key = 0;
      if (!Alive) return;
    }
    FController->ShowEditIfAlways();
  } else if (Key == VK_DELETE && Shift == TShiftState{ssCtrl}) {
    FController->KeyDown(Key, Shift);
  }
}

void TcxGridEditingController::EditExit() {
  if (!HidesEditOnExit() || FHiding || !FEdit) return;
  try {
    HideEdit(!FController->IsCancelOnExitApplicable());
  } catch (...) {
    if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
    FErrorOnExit = true;
    throw;
  }
}

void TcxGridEditingController::EditFocusChanged() {
  if (TcxGridSite* Site = FController->Site()) Site->NotifyFocusChanged();
}

void TcxGridEditingController::EditChanged() {
  if (FPrevChange) FPrevChange(FEdit);
  TcxCustomGridTableView* View = FController->GridView();
  if (View->OnEditChanged) View->OnEditChanged(View, FEditingItem);
}

void TcxGridEditingController::EditValueChanged() {
  if (FPrevEditValueChanged) FPrevEditValueChanged(FEdit);
  TcxCustomGridTableView* View = FController->GridView();
  if (View->OnEditValueChanged) View->OnEditValueChanged(View, FEditingItem);
}

// ---------------------------------------------------------------- filtering

namespace {
TcxGridFilterCustomizeDialogProc& FilterCustomizeDialogProc() {
  static TcxGridFilterCustomizeDialogProc Proc;
  return Proc;
}
}  // namespace

void SetGridFilterCustomizeDialogProc(TcxGridFilterCustomizeDialogProc AProc) {
  FilterCustomizeDialogProc() = std::move(AProc);
}

TcxGridFilterCustomizeDialogProc GetGridFilterCustomizeDialogProc() { return FilterCustomizeDialogProc(); }

void TcxCustomGridTableFiltering::SetVisible(TcxGridTableFilterVisible Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(true);
}

void TcxCustomGridTableFiltering::SetCustomizeDialog(bool Value) {
  if (FCustomizeDialog == Value) return;
  FCustomizeDialog = Value;
  Changed(false);
}

void TcxCustomGridTableFiltering::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
    SetVisible(S->Visible());
    SetCustomizeDialog(S->CustomizeDialog());
    SetMaxDropDownCount(S->MaxDropDownCount());
    SetDropDownWidth(S->DropDownWidth());
  }
  TcxCustomGridOptions::Assign(Source);
}

bool TcxCustomGridTableFiltering::RunCustomizeDialog(TcxCustomGridTableItem* AItem) {
  auto Proc = FilterCustomizeDialogProc();
  return Proc && Proc(static_cast<TcxCustomGridTableView*>(GridView()), AItem);
}

// ---------------------------------------------------------------- the view

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* AOwner) : TcxCustomGridView(AOwner) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  // A view freed with a plain delete has not been through BeforeDestruction yet, and the
  // parts of its own kind are gone already. Taking the editor away moves the focus, whose
  // exit from the site would post what was typed into this half-freed view: the view says
  // it is going first, so nothing answers for it.
  BeforeDestruction();
  // The borrowed editor is unparented before the site goes; its value is dropped.
  if (Controller()) Controller()->EditingController()->ReleaseEdit();
  // The items go with the view's lists: they do not call back into a view being destroyed.
  for (const auto& Item : FItems) Item->FGridView = nullptr;
}

namespace {
// The filterable item at a position of the builder's list; none outside the list.
TcxCustomGridTableItem* FilterableItemAt(const TcxCustomGridTableView* AView, int AIndex) {
  return AIndex >= 0 && AIndex < AView->FilterableItemCount() ? AView->FilterableItems(AIndex) : nullptr;
}
}  // namespace

String TcxCustomGridTableView::ItemCaption(int AIndex) {
  TcxCustomGridTableItem* Item = FilterableItemAt(this, AIndex);
  return Item ? Item->Caption() : String();
}

TcxFilterCriteria* TcxCustomGridTableView::FilterCriteria() {
  return DataController() ? DataController()->Filter() : nullptr;
}

TObject* TcxCustomGridTableView::ItemLinkOf(int AIndex) {
  // The ID survives the builder's int32 filter files, which a pointer would not.
  TcxCustomGridTableItem* Item = FilterableItemAt(this, AIndex);
  return Item ? reinterpret_cast<TObject*>(std::intptr_t(Item->ID())) : nullptr;
}

String TcxCustomGridTableView::ItemFieldName(int AIndex) {
  (void)AIndex;
  return String();
}

TcxCustomEditProperties* TcxCustomGridTableView::ItemProperties(int AIndex) {
  TcxCustomGridTableItem* Item = FilterableItemAt(this, AIndex);
  return Item ? Item->GetProperties() : nullptr;
}

TcxValueTypeClass TcxCustomGridTableView::ItemValueType(int AIndex) {
  TcxCustomGridTableItem* Item = FilterableItemAt(this, AIndex);
  return Item && Item->DataBinding() ? Item->DataBinding()->ValueTypeClass() : nullptr;
}

void TcxCustomGridTableView::UpdateData() {
  if (Controller()) Controller()->EditingController()->UpdateValue();
}

void TcxCustomGridTableView::CreateOptions() {
  TcxCustomGridView::CreateOptions();
  FOptionsData = CreateOptionsData();
  FOptionsBehavior = CreateOptionsBehavior();
  FOptionsCustomize = CreateOptionsCustomize();
  FFiltering = CreateFiltering();
}

std::unique_ptr<TcxCustomGridTableOptionsData> TcxCustomGridTableView::CreateOptionsData() {
  return std::make_unique<TcxCustomGridTableOptionsData>(this);
}

std::unique_ptr<TcxCustomGridTableOptionsBehavior> TcxCustomGridTableView::CreateOptionsBehavior() {
  return std::make_unique<TcxCustomGridTableOptionsBehavior>(this);
}

void TcxCustomGridTableView::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TcxCustomGridView::GetFakeComponentLinks(AList);
  for (auto& Item : FItems)
    if (Item->Styles()) Item->Styles()->GetFakeComponentLinks(AList);
}

std::unique_ptr<TcxCustomGridViewStyles> TcxCustomGridTableView::CreateStyles() {
  return std::make_unique<TcxCustomGridTableViewStyles>(this);
}

TcxCustomGridTableViewStyles* TcxCustomGridTableView::Styles() const {
  return static_cast<TcxCustomGridTableViewStyles*>(TcxCustomGridView::Styles());
}

std::unique_ptr<TcxCustomGridTableOptionsCustomize> TcxCustomGridTableView::CreateOptionsCustomize() {
  return std::make_unique<TcxCustomGridTableOptionsCustomize>(this);
}

// ---------------------------------------------------------------- record view styles

void TcxCustomGridTableViewStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxCustomGridViewStyles::GetDefaultViewParams(Index, AData, AParams);
  if (!GridView()) return;
  TcxCustomLookAndFeelPainterClass P = GridView()->GetPainter();
  switch (Index) {
    // The alternating rows look like the others until their own styles say otherwise.
    case vsContentEven:
    case vsContentOdd: GetViewParams(vsContent, AData, nullptr, AParams); break;
    // A selected record keeps its own font (its content's), in the selection's colours.
    case vsSelection:
    case vsInactive:
      if (AData) GetContentParams(static_cast<TcxCustomGridRecord*>(const_cast<void*>(AData)), nullptr, AParams);
      AParams.Color = Index == vsSelection ? P->DefaultSelectionColor() : P->DefaultInactiveColor();
      AParams.TextColor = Index == vsSelection ? P->DefaultSelectionTextColor() : P->DefaultInactiveTextColor();
      break;
    case vsIncSearch:
      // The editors' own highlight colours.
      AParams.Color = clDefault;
      AParams.TextColor = clDefault;
      break;
    default: break;
  }
}

void TcxCustomGridTableViewStyles::Assign(TPersistent* Source) {
  TcxCustomGridViewStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxCustomGridTableViewStyles*>(Source)) OnGetContentStyle = S->OnGetContentStyle;
}

void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                               TcxViewParams& AParams) {
  auto* View = static_cast<TcxCustomGridTableView*>(GridView());
  GetDataCellParams(ARecord, AItem, ARecord && View->DrawRecordSelected(ARecord), AParams);
}

void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                               bool ASelected, TcxViewParams& AParams) {
  auto* View = static_cast<TcxCustomGridTableView*>(GridView());
  if (!ASelected)
    GetContentParams(ARecord, AItem, AParams);
  else if (View->DrawRecordActive(ARecord))
    GetViewParams(vsSelection, ARecord, nullptr, AParams);
  else
    GetViewParams(vsInactive, ARecord, nullptr, AParams);
}

void TcxCustomGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxViewParams& AParams) {
  // The item's own content style is laid over the view's look.
  GetViewContentParams(ARecord, AItem, AParams);
  if (AItem && AItem->Styles()) Overlay(AItem->Styles()->GetContentStyle(ARecord), AParams);
}

void TcxCustomGridTableViewStyles::GetViewContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                        TcxViewParams& AParams) {
  // The view's handler may give a record's cells a style of their own, over the view's
  // content styles.
  TcxStyle* EventStyle = nullptr;
  if (auto Handler = OnGetContentStyle; Handler && ARecord && GridView())
    Handler(static_cast<TcxCustomGridTableView*>(GridView()), ARecord, AItem, EventStyle);
  int Slot = vsContent;
  // Alternate rows take ContentEven and ContentOdd when they are assigned.
  if (ARecord) {
    int Candidate = ARecord->Index() % 2 == 0 ? vsContentEven : vsContentOdd;
    if (GetStyle(Candidate)) Slot = Candidate;
  }
  GetViewParams(Slot, ARecord, EventStyle, AParams);
}

void TcxCustomGridTableViewStyles::Overlay(TcxStyle* AStyle, TcxViewParams& AParams) const {
  if (!AStyle) return;
  const TcxStyleValues V = AStyle->AssignedValues();
  if (UseStyleBitmaps() && V.Contains(svBitmap)) AParams.Bitmap = AStyle->Bitmap();
  if (V.Contains(svColor)) AParams.Color = AStyle->Color();
  if (V.Contains(svFont)) AParams.Font = AStyle->Font();
  if (V.Contains(svTextColor)) AParams.TextColor = AStyle->TextColor();
}


void TcxCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomGridTableOptionsCustomize*>(Source)) {
    ItemGrouping = S->ItemGrouping;
    ItemMoving = S->ItemMoving;
    ItemSorting = S->ItemSorting;
  }
  TcxCustomGridOptions::Assign(Source);
}

std::unique_ptr<TcxCustomGridTableFiltering> TcxCustomGridTableView::CreateFiltering() {
  return std::make_unique<TcxCustomGridTableFiltering>(this);
}

std::unique_ptr<TcxCustomGridOptionsSelection> TcxCustomGridTableView::CreateOptionsSelection() {
  return std::make_unique<TcxCustomGridTableOptionsSelection>(this);
}

void TcxCustomGridTableView::CreateHandlers() {
  FNavigatorNotifier = std::make_unique<TcxNavigatorControlNotifier>();
  TcxCustomGridView::CreateHandlers();
  // The buttons meet their host through the view info and their data through this view;
  // deleting is confirmed by the controller, not by them.
  FNavigatorButtons = std::make_unique<TcxNavigatorControlButtons>(dynamic_cast<IcxNavigatorOwner*>(ViewInfo()));
  FNavigatorButtons->AfterConstruction();
  FNavigatorButtons->SetConfirmDelete(false);
  FNavigatorButtons->OnGetNavigator = [this]() -> IcxNavigator* { return this; };
}

void TcxCustomGridTableView::DestroyHandlers() {
  FNavigatorButtons.reset();
  // The data controller refers to the items; it goes before them.
  TcxCustomGridView::DestroyHandlers();
  FNavigatorNotifier.reset();
  FVisibleItems.clear();
  for (const auto& Item : FItems) Item->FGridView = nullptr;
  FItems.clear();
}

TcxCustomGridTableController* TcxCustomGridTableView::Controller() const {
  return static_cast<TcxCustomGridTableController*>(TcxCustomGridView::Controller());
}

TcxCustomGridTableViewData* TcxCustomGridTableView::ViewData() const {
  return static_cast<TcxCustomGridTableViewData*>(TcxCustomGridView::ViewData());
}

std::unique_ptr<TcxCustomDataController> TcxCustomGridTableView::CreateDataController() {
  return TcxCustomDataController::New<TcxGridDataController>(this);
}

void TcxCustomGridTableOptionsView::SetShowEditButtons(TcxGridShowEditButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed(false);
}

void TcxCustomGridTableOptionsView::SetCellTextMaxLineCount(int Value) {
  if (Value < 0) Value = 0;
  if (FCellTextMaxLineCount == Value) return;
  FCellTextMaxLineCount = Value;
  Changed(true);
}

void TcxCustomGridTableOptionsView::SetNavigator(bool Value) {
  if (FNavigator == Value) return;
  FNavigator = Value;
  Changed(true);
}

void TcxCustomGridTableOptionsView::SetNavigatorOffset(int Value) {
  if (Value < 0) Value = 0;
  if (FNavigatorOffset == Value) return;
  FNavigatorOffset = Value;
  Changed(true);
}

void TcxCustomGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* Options = dynamic_cast<TcxCustomGridTableOptionsView*>(Source)) {
    SetShowEditButtons(Options->ShowEditButtons());
    SetCellTextMaxLineCount(Options->CellTextMaxLineCount());
    SetNavigator(Options->Navigator());
    SetNavigatorOffset(Options->NavigatorOffset());
  }
  TcxCustomGridOptionsView::Assign(Source);
}

std::unique_ptr<TcxCustomGridOptionsView> TcxCustomGridTableView::CreateOptionsView() {
  return std::make_unique<TcxCustomGridTableOptionsView>(this);
}

std::unique_ptr<TcxCustomGridBackgroundBitmaps> TcxCustomGridTableView::CreateBackgroundBitmaps() {
  return std::make_unique<TcxCustomGridTableBackgroundBitmaps>(this);
}

// The content bitmap stands for the Content style (slot 1) as the background for slot 0.
int TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  return Index == bbContent ? 1 : TcxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(Index);
}

void TcxCustomGridTableView::AfterItemsRead(TObject* AOwner, std::function<void()> AProc) {
  if (ComponentState().Contains(csReading) && !FItemsRead)
    FItemReferences.push_back({TObjectRef(AOwner), std::move(AProc)});
  else
    AProc();
}

void TcxCustomGridTableView::ReferItem(int AIndex, TObject* AOwner, std::function<void(TcxCustomGridTableItem*)> ASet) {
  AfterItemsRead(AOwner, [this, AIndex, ASet] { ASet(AIndex >= 0 && AIndex < ItemCount() ? Items(AIndex) : nullptr); });
}

void TcxCustomGridTableView::ResolveItemReferences() {
  std::vector<TItemReference> References;
  References.swap(FItemReferences);
  for (TItemReference& R : References)
    if (R.Owner.Get()) R.Proc();
}

void TcxCustomGridTableView::Loaded() {
  TcxControlChildComponent::Loaded();
  // A stream without items still settles the references it made.
  ResolveItemReferences();
  FItemsRead = false;
  FinishLoading();
}

void TcxCustomGridTableView::AfterLoading() {
  cxInOneUpdate(this, [this] {
    TcxCustomGridView::AfterLoading();
    DataChanged();
  });
}

void TcxCustomGridTableView::AfterSettingsLoaded() {
  TcxCustomGridView::AfterSettingsLoaded();
  if (!Controller()->FocusedItem()) Controller()->FocusNextItem(-1, true, false, false);
}

void cxDefineItemReference(TFiler* Filer, const String& AName, TObject* AOwner, TcxCustomGridTableView* AView,
                           TcxCustomGridTableItem* AItem, std::function<void(TcxCustomGridTableItem*)> ASet) {
  if (!AView) return;
  const bool ByIndex = AItem != nullptr && AItem->GridView() == AView && !Filer->CanReferTo(AItem);
  Filer->DefineProperty(
      AName, [=](TReader* Reader) { AView->ReferItem(Reader->ReadInteger(), AOwner, ASet); },
      [=](TWriter* Writer) { Writer->WriteInteger(AItem->Index()); }, ByIndex);
}

TClass cxGridSummaryItemClass(TcxCustomDataController* ADataController) {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(ADataController->Owner());
  return View ? View->GetSummaryItemClass() : nullptr;
}

TClass cxGridSummaryGroupItemLinkClass(TcxCustomDataController* ADataController) {
  auto* View = dynamic_cast<TcxCustomGridTableView*>(ADataController->Owner());
  return View ? View->GetSummaryGroupItemLinkClass() : nullptr;
}

std::unique_ptr<TcxCustomGridViewData> TcxCustomGridTableView::CreateViewData() {
  return std::make_unique<TcxCustomGridTableViewData>(this);
}

int TcxCustomGridTableView::IndexOfItem(const TcxCustomGridTableItem* AItem) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == AItem) return int(I);
  return -1;
}

int TcxCustomGridTableView::IndexOfVisibleItem(const TcxCustomGridTableItem* AItem) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), AItem);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(int AID) const {
  for (auto& Item : FItems)
    if (Item->ID() == AID) return Item.get();
  return nullptr;
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByName(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (auto& Item : FItems)
    if (SameText(Item->Name(), AName)) return Item.get();
  return nullptr;
}

int TcxCustomGridTableView::FilterableItemCount() const {
  int Count = 0;
  for (auto& Item : FItems)
    if (Item->IsFilterableInDialog()) ++Count;
  return Count;
}

TcxCustomGridTableItem* TcxCustomGridTableView::FilterableItems(int Index) const {
  int Left = Index;
  if (Left >= 0)
    for (auto& Item : FItems)
      if (Item->IsFilterableInDialog() && Left-- == 0) return Item.get();
  TList::Error(Index);
}

void TcxCustomGridTableView::AssignView(TcxCustomGridView* ASource) {
  auto* S = dynamic_cast<TcxCustomGridTableView*>(ASource);
  if (S) {
    ClearItems();
    // The copies keep the source's ids: the filter and the summaries copied with the data
    // controller name their items by id.
    for (int I = 0; I < S->ItemCount(); ++I) CreateItem()->SetID(S->Items(I)->ID());
    FNextID = S->FNextID;
    for (int I = 0; I < S->ItemCount(); ++I) Items(I)->Assign(S->Items(I));
    // Grouping in the source's order of group indexes (a detail clone is grouped as its
    // pattern is); each grouped item remembers what the source's did before grouping.
    std::vector<TcxCustomGridTableItem*> Grouped;
    for (int I = 0; I < S->ItemCount(); ++I)
      if (S->Items(I)->GroupIndex() >= 0) Grouped.push_back(S->Items(I));
    std::sort(Grouped.begin(), Grouped.end(), [](auto* A, auto* B) { return A->GroupIndex() < B->GroupIndex(); });
    for (TcxCustomGridTableItem* Item : Grouped) {
      TcxCustomGridTableItem* Own = Items(Item->Index());
      Own->SetGroupIndex(Item->GroupIndex());
      Own->FVisibleBeforeGrouping = Item->FVisibleBeforeGrouping;
    }
    // Sorting in the source's order of sort indexes.
    std::vector<TcxCustomGridTableItem*> Sorted;
    for (int I = 0; I < S->ItemCount(); ++I)
      if (S->Items(I)->SortOrder() != soNone) Sorted.push_back(S->Items(I));
    std::sort(Sorted.begin(), Sorted.end(), [](auto* A, auto* B) { return A->SortIndex() < B->SortIndex(); });
    for (TcxCustomGridTableItem* Item : Sorted) Items(Item->Index())->SetSortOrder(Item->SortOrder());
    // Through the options' own copying, so that what their setters do follows (an edit or a
    // search the copy forbids ends, the navigators look again); the search item becomes
    // this view's item at the same place.
    FOptionsData->Assign(S->FOptionsData.get());
    FOptionsCustomize->Assign(S->FOptionsCustomize.get());
    FOptionsBehavior->Assign(S->FOptionsBehavior.get());
    FFiltering->Assign(S->FFiltering.get());
    // The buttons' settings; deleting stays confirmed by the controller, not by them.
    FNavigatorButtons->Assign(S->FNavigatorButtons.get());
    FNavigatorButtons->SetConfirmDelete(false);
    OnFocusedRecordChanged = S->OnFocusedRecordChanged;
    OnFocusedItemChanged = S->OnFocusedItemChanged;
    OnTopRecordIndexChanged = S->OnTopRecordIndexChanged;
    OnSelectionChanged = S->OnSelectionChanged;
    OnEditing = S->OnEditing;
    OnInitEdit = S->OnInitEdit;
    OnEditChanged = S->OnEditChanged;
    OnEditValueChanged = S->OnEditValueChanged;
    OnCanSelectRecord = S->OnCanSelectRecord;
    OnFilterControlDialogShow = S->OnFilterControlDialogShow;
  }
  TcxCustomGridView::AssignView(ASource);
}

TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  std::unique_ptr<TcxCustomGridTableItem> Item(NewItem());
  AddItem(Item.get());
  return Item.release();
}

void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* AItem) {
  if (!AItem || AItem->FGridView || !AItem->InheritsFrom(GetItemClass())) return;
  AItem->FGridView = this;
  AItem->SetID(FNextID++);
  FItems.emplace_back(AItem);
  // Taken into a view the item shows (a stream read after this may hide it again), as any
  // item made visible: in a view with no focused item it takes the focus.
  AItem->FVisible = true;
  AItem->Init();
  DataController()->AddItem(AItem);
  ItemVisibilityChanged(AItem);
}

void TcxCustomGridTableView::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TcxCustomGridView::GetChildren(Proc, Root);
  for (const auto& Item : FItems)
    if (Item->Owner() == Root) Proc(Item.get());
}

void TcxCustomGridTableView::ForgetItem(TcxCustomGridTableItem* AItem) {
  int Index = IndexOfItem(AItem);
  if (Index >= 0) {
    (void)FItems[size_t(Index)].release();
    FItems.erase(FItems.begin() + Index);
  }
  std::erase(FVisibleItems, AItem);
  if (AItem->FGridView == this) AItem->FGridView = nullptr;
}

void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  int Index = IndexOfItem(AItem);
  if (Index < 0) return;
  // The data controller reports its change at once: the view lays itself out only when the
  // item has left its lists too.
  BeginUpdate();
  try {
    // A removed item leaves as a hidden one does: the focus goes on to the next item.
    if (Controller()->FocusedItem() == AItem && !IsDestroying()) AItem->SetFocused(false);
    Controller()->ItemRemoved(AItem);
    DataController()->RemoveItem(AItem);
    // Taken out, not freed: the item is its owner's (the form's) as any component, or, with
    // no owner, the caller's. Outside the view it is hidden and has no place, and, as an
    // item never added, no binding (the view's data is where it was bound) and nothing kept
    // from the view's editors.
    (void)FItems[size_t(Index)].release();
    FItems.erase(FItems.begin() + Index);
    AItem->FVisible = false;
    AItem->FGridView = nullptr;
    AItem->FDataBinding.reset();
    AItem->EditPropertiesChanged();
    // The last ID handed out is handed out again.
    if (AItem->ID() + 1 == FNextID) --FNextID;
    RefreshVisibleItemsList();
    // The cells of the present layout point at the item, and in a locked grid the new
    // layout waits for the lock to end: a paint, a mouse move or a hit test meanwhile would
    // read an item that is gone. The layout starts over from the items left, empty until
    // it is calculated again.
    if (ViewInfo()) ViewInfo()->RecreateViewInfos();
    SizeChanged();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex) {
  int Index = IndexOfItem(AItem);
  if (Index < 0 || FItems.empty()) return;
  AIndex = std::clamp(AIndex, 0, int(FItems.size()) - 1);
  if (AIndex == Index) return;
  std::unique_ptr<TcxCustomGridTableItem> Holder = std::move(FItems[size_t(Index)]);
  FItems.erase(FItems.begin() + Index);
  FItems.insert(FItems.begin() + AIndex, std::move(Holder));
  // The data controller's fields follow the items: item n reads field n.
  DataController()->GetItemField(Index)->MoveTo(AIndex);
  DataController()->UpdateItemIndexes();
  if (AItem->IsVisible()) RefreshVisibleItemsList();
  SizeChanged();
}

void TcxCustomGridTableView::ClearItems() {
  BeginUpdate();
  try {
    // Each item is freed, last first; it leaves the view as it goes.
    while (!FItems.empty()) delete FItems.back().get();
  } catch (...) {
    EndUpdate();
    throw;
  }
  // An empty list hands out its ids from the start again.
  FNextID = 0;
  EndUpdate();
}

bool TcxCustomGridTableView::GetTabStop() {
  return TcxCustomGridView::GetTabStop() && !(Controller() && Controller()->EditingController()->IsEditing());
}

void TcxCustomGridTableView::ResetItemDefaults() {
  cxInOneUpdate(this, [this] {
    for (auto& Item : FItems) Item->RestoreDefaults();
  });
}

void TcxCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (auto& Item : FItems)
    if (Item->IsVisible()) FVisibleItems.push_back(Item.get());
  ArrangeVisibleItems(FVisibleItems);
}

void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem) {
  // Visible as the item reads: a kind of item may be kept from showing beyond its own
  // setting (a table view's preview column is).
  const bool Shown = AItem->Visible();
  if (!Shown && DataController()->Search()->GetItemIndex() == AItem->Index()) Controller()->CancelIncSearching();
  // A hidden item hands the focus on while it still has its place among the items shown.
  if (!Shown && Controller()->FocusedItem() == AItem) AItem->SetFocused(false);
  RefreshVisibleItemsList();
  if (Shown && !Controller()->FocusedItem() && AItem->CanFocus())
    AItem->SetFocused(true);  // a view left without a focused item takes the one shown
  SizeChanged();
}

void TcxCustomGridTableView::ItemCaptionChanged(TcxCustomGridTableItem* AItem) {
  (void)AItem;
  LayoutChanged();
}

void TcxCustomGridTableView::DataControllerChanged(TcxUpdateControlInfo* AInfo) {
  // A view being read takes its data in once it is read (AfterLoading); one being destroyed
  // shows nothing more.
  if (IsLoading() || IsDestroying()) return;
  // The handler of the focused record's change may free the view: nothing follows then.
  TObjectRef Alive = this;
  if (auto* F = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
    FFocusReportedAgain = F->PrevFocusedRowIndex == F->FocusedRowIndex &&
                          F->PrevFocusedRecordIndex == F->FocusedRecordIndex && !F->NewItemRowFocusingChanged;
    FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, F->NewItemRowFocusingChanged);
  } else if (auto* S = dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
    SelectionChanged(S);
  else if (auto* R = dynamic_cast<TcxUpdateRecordInfo*>(AInfo))
    RecordChanged(R->RecordIndex);
  else if (dynamic_cast<TcxDataChangedInfo*>(AInfo))
    DataChanged();
  else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
    LayoutChangedByData();
  else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo))
    ViewChanged();
  if (!Alive) return;
  // The records read again, or one of them written: an open editor shows what its record
  // holds now, unless the operator has typed into it (that text is not thrown away).
  if (dynamic_cast<TcxUpdateRecordInfo*>(AInfo) || dynamic_cast<TcxDataChangedInfo*>(AInfo) ||
      dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
    if (TcxGridEditingController* EC = Controller()->EditingController();
        EC->IsEditing() && EC->Edit() && !EC->Edit()->EditModified())
      EC->UpdateEditValue();
  // Every notice may change what the navigator's buttons can do.
  RefreshNavigators();
}

void TcxCustomGridTableView::DataChanged() {
  Controller()->SetDragHighlightedRecord(nullptr);
  // A binding may hold on to what the data had (a data set's field): it takes it again.
  for (const auto& Item : FItems) Item->DataChanged();
  Changed(new TcxGridDataChange(this));
  if (Grid()) Grid()->NotifySubscribers(gnkRecordsChanged, nullptr);
}

void TcxCustomGridTableView::LayoutChangedByData() {
  if (!ViewData()->RefreshRecords()) {
    DataChanged();
    return;
  }
  SizeChanged();
}

void TcxCustomGridTableView::DropLayoutOfOldRecords() {
  // A view that is not shown is not laid out again (a view let go by its level may still
  // take changes), and a locked grid lays it out only once unlocked: a paint or a hit test
  // in between must not reach the records gone.
  TcxCustomGrid* G = Grid();
  if (ViewInfo() && (!IsVisible() || (G && G->IsUpdateLocked()))) ViewInfo()->RecreateViewInfos();
}

void TcxCustomGridTableView::RecordChanged(int ARecordIndex) {
  // Its new values may need another height.
  if (TcxCustomGridViewInfoCacheItem* Item =
          ViewInfoCache()->Items(DataController()->GetRowIndexByRecordIndex(ARecordIndex, false)))
    Item->ForgetValues(false);
  Changed(new TcxGridRecordChange(this, ViewData()->GetRecordByRecordIndex(ARecordIndex), ARecordIndex));
}

void TcxCustomGridTableView::FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  // An editor made for the record left closes with what was typed rather than going on over
  // another record, whoever moved the focus: the data set's cursor moved by code, or a new
  // record, which takes the focus with the data controller editing it (the view's own new
  // records and a data set's write what was typed to the record left before they are made,
  // so nothing of it goes into the new one). A notice that names the same record again
  // moves nothing and keeps the editor. One whose value fails its check stays open: the
  // move itself is not undone.
  const bool ReportedAgain = std::exchange(FFocusReportedAgain, false);
  if (TcxGridEditingController* EC = Controller()->EditingController();
      !ReportedAgain && EC->IsEditing() && EC->MustRebuildEditOnRecordChange()) {
    try {
      EC->HideEdit(true);
    } catch (const EAbort&) {
    }
  }
  // Until a record is picked as the anchor of a range, the record focused is: a range
  // taken with Shift right after the data opened starts there.
  TcxCustomDataController* DC = DataController();
  if (!DC->HasSelectionAnchor() && AFocusedRecordIndex >= 0 && AFocusedRecordIndex < DC->GetRowCount())
    DC->SetSelectionAnchor(AFocusedRecordIndex);
  Changed(new TcxGridFocusedRecordChange(this, APrevFocusedRecordIndex, AFocusedRecordIndex,
                                         ANewItemRecordFocusingChanged));
  // In grid mode the bars stand for the data set's record, which moved with the focus.
  if (DC->IsGridMode())
    if (TcxGridSite* Site = GetSite(); Site && Site->HandleAllocated()) Site->UpdateScrollBars();
  if (Grid()) Grid()->NotifySubscribers(gnkFocusedRecordChanged, nullptr);
  if (OnFocusedRecordChanged) {
    TcxCustomGridView* Watch = this;
    AddDestroyWatch(&Watch);
    auto Handler = OnFocusedRecordChanged;
    Handler(this, ViewData()->Records(APrevFocusedRecordIndex), ViewData()->Records(AFocusedRecordIndex),
            ANewItemRecordFocusingChanged);
    if (Watch) RemoveDestroyWatch(&Watch);
  }
}

void TcxCustomGridTableView::SelectionChanged(TcxSelectionChangedInfo* AInfo) {
  // A notice naming its rows changed only those: each one's record is drawn again. One
  // naming none may have changed any row (a range, all of them): the view is laid out again.
  if (AInfo && AInfo->GetCount() > 0) {
    for (int I = 0; I < AInfo->GetCount(); ++I)
      if (TcxCustomGridRecord* Record = ViewData()->Records(AInfo->GetRowIndex(I))) Record->Invalidate();
  } else
    LayoutChanged();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// ---------------------------------------------------------------- layout storage

namespace {
const std::vector<String>& FilterOptionNames() {
  static const std::vector<String> Names{"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                         "fcoSoftCompare"};
  return Names;
}
const std::vector<String>& FilterPropertyNames() {
  static const std::vector<String> Names{"FilterActive",          "FilterAutoDataSetFilter",
                                         "FilterDateTimeFormat",  "FilterMaxValueListCount",
                                         "FilterOptions",         "FilterPercentWildcard",
                                         "FilterUnderscoreWildcard", "Filter"};
  return Names;
}
const std::vector<String>& SummaryOptionNames() {
  static const std::vector<String> Names{"soNullIgnore", "soSelectedRecords"};
  return Names;
}
const String HexPrefix = "Hex:";
const String FooterSummaryItemName = "FooterSummaryItem";
const String DefaultGroupSummaryItemName = "DefaultGroupSummaryItem";
const String SummaryGroupName = "SummaryGroup";

bool StartsWith(const String& AText, const String& APrefix) { return AText.compare(0, APrefix.size(), APrefix) == 0; }

// The number in AText from APos up to the next "_" or the end: decimal digits only, else -1.
int StoredNumber(const String& AText, size_t APos) {
  size_t End = AText.find('_', APos);
  String Digits = AText.substr(APos, End == String::npos ? String::npos : End - APos);
  if (Digits.empty() || Digits.size() > 9) return -1;
  for (char Ch : Digits)
    if (Ch < '0' || Ch > '9') return -1;
  return std::stoi(Digits);
}
}  // namespace

String TcxCustomGridTableItem::GetStoredObjectName() {
  // Two items without a name would be stored under one empty name and read back into one:
  // an unnamed item is known by its ID even where the view stores by name.
  if (FGridView && !FGridView->StoreItemsByID() && !Name().empty()) return Name();
  return std::to_string(FID);
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByStoredName(const String& AName) const {
  for (auto& Item : FItems)
    if (Item->GetStoredObjectName() == AName) return Item.get();
  return nullptr;
}

bool TcxCustomGridTableView::GetStoredProperties(std::vector<String>& AList) {
  if (StoredPropertyGroups() & spgFiltering)
    AList.insert(AList.end(), FilterPropertyNames().begin(), FilterPropertyNames().end());
  if (StoredPropertyGroups() & spgSummary) AList.push_back("SummaryOptions");
  return TcxCustomGridView::GetStoredProperties(AList);
}

void TcxCustomGridTableView::GetStoredChildren(std::vector<TcxStoredChild>& AChildren) {
  for (auto& Item : FItems) AChildren.push_back({Item->GetStoredObjectName(), Item.get()});
  if (!(StoredPropertyGroups() & spgSummary)) return;
  TcxDataSummary* Summary = DataController()->Summary();
  for (int I = 0; I < Summary->FooterSummaryItems()->Count(); ++I)
    AChildren.push_back({FooterSummaryItemName + std::to_string(I), Summary->FooterSummaryItems()->Items(I)});
  for (int I = 0; I < Summary->DefaultGroupSummaryItems()->Count(); ++I)
    AChildren.push_back(
        {DefaultGroupSummaryItemName + std::to_string(I), Summary->DefaultGroupSummaryItems()->Items(I)});
  for (int I = 0; I < Summary->SummaryGroups()->Count(); ++I) {
    TcxDataSummaryGroup* Group = Summary->SummaryGroups()->Items(I);
    String GroupName = SummaryGroupName + std::to_string(I);
    AChildren.push_back({GroupName, Group});
    for (int J = 0; J < Group->SummaryItems()->Count(); ++J)
      AChildren.push_back({GroupName + "_Item" + std::to_string(J), Group->SummaryItems()->Items(J)});
    for (int J = 0; J < Group->Links()->Count(); ++J)
      AChildren.push_back({GroupName + "_Link" + std::to_string(J), Group->Links()->Items(J)});
  }
}

TObject* TcxCustomGridTableView::CreateStoredChild(const String& AObjectName, const String& AClassName) {
  if (AClassName == GetItemClass()->Name) {
    TcxCustomGridTableItem* Item = CreateItem();
    // The item takes the ID it was stored under, so that what names it by that ID (the
    // summaries' columns) finds it again; a taken or malformed one leaves the new ID.
    // Stored by name, it takes its name, unless the name is an unnamed item's ID.
    int ID = StoredNumber(AObjectName, 0);
    const bool IsID = ID >= 0 && AObjectName.find('_') == String::npos;
    if (!StoreItemsByID() && !IsID) {
      // A name another component of the form already has (or no identifier) leaves the
      // item unnamed rather than losing the rest of the layout.
      try {
        Item->SetName(AObjectName);
      } catch (const EComponentError&) {
      }
      return Item;
    }
    if (IsID && !FindItemByID(ID)) {
      Item->SetID(ID);
      FNextID = std::max(FNextID, ID + 1);
    }
    return Item;
  }
  if (!(StoredPropertyGroups() & spgSummary)) return nullptr;
  TcxDataSummary* Summary = DataController()->Summary();
  if (StartsWith(AObjectName, FooterSummaryItemName)) return Summary->FooterSummaryItems()->Add();
  if (StartsWith(AObjectName, DefaultGroupSummaryItemName)) return Summary->DefaultGroupSummaryItems()->Add();
  if (!StartsWith(AObjectName, SummaryGroupName)) return nullptr;
  int GroupIndex = StoredNumber(AObjectName, SummaryGroupName.size());
  if (GroupIndex < 0) return nullptr;
  bool IsItem = AObjectName.find("Item", SummaryGroupName.size()) != String::npos;
  bool IsLink = !IsItem && AObjectName.find("Link", SummaryGroupName.size()) != String::npos;
  if (!IsItem && !IsLink) return Summary->SummaryGroups()->Add();
  if (GroupIndex >= Summary->SummaryGroups()->Count()) return nullptr;
  TcxDataSummaryGroup* Group = Summary->SummaryGroups()->Items(GroupIndex);
  if (IsItem) return Group->SummaryItems()->Add();
  return Group->Links()->Add();
}

void TcxCustomGridTableView::DeleteStoredChild(const String& AObjectName, TObject* AObject) {
  // An item of the view leaves it as it is freed.
  if (auto* Item = dynamic_cast<TcxCustomGridTableItem*>(AObject); Item && IndexOfItem(Item) >= 0) {
    delete Item;
    return;
  }
  TcxCustomGridView::DeleteStoredChild(AObjectName, AObject);
}

Variant TcxCustomGridTableView::GetStoredPropertyValue(const String& AName) {
  if (AName == "SummaryOptions") {
    std::uint32_t Bits = std::uint32_t(DataController()->Summary()->Options().ToInt());
    return Variant(SetToString(&Bits, 1, SummaryOptionNames()));
  }
  TcxDataFilterCriteria* Filter = DataController()->Filter();
  if (AName == "FilterActive") return Variant(Filter->Active());
  if (AName == "FilterDateTimeFormat") return Variant(Filter->DateTimeFormat());
  if (AName == "FilterMaxValueListCount") return Variant(std::int32_t(Filter->MaxValueListCount()));
  if (AName == "FilterOptions") {
    std::uint32_t Bits = std::uint32_t(Filter->Options().ToInt());
    return Variant(SetToString(&Bits, 1, FilterOptionNames()));
  }
  if (AName == "FilterPercentWildcard") return Variant(String(1, Filter->PercentWildcard()));
  if (AName == "FilterUnderscoreWildcard") return Variant(String(1, Filter->UnderscoreWildcard()));
  if (AName == "Filter") {
    TStringStream Stream;
    Filter->WriteData(&Stream);
    return Variant(HexPrefix + StringToHex(Stream.DataString()));
  }
  // Names the data controller keeps itself.
  Variant Value;
  if (auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController()))
    if (Hooks->GetStoredPropertyValue(AName, Value)) return Value;
  return TcxCustomGridView::GetStoredPropertyValue(AName);
}

void TcxCustomGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  TcxDataFilterCriteria* Filter = DataController()->Filter();
  if (AName == "SummaryOptions") {
    std::uint32_t Bits = 0;
    StringToSet(VarToStr(AValue), &Bits, 1, SummaryOptionNames());
    DataController()->Summary()->SetOptions(TcxSummaryOptions::FromInt(Bits));
  } else if (AName == "FilterActive")
    Filter->SetActive(AValue.AsBoolean());
  else if (AName == "FilterDateTimeFormat")
    Filter->SetDateTimeFormat(VarToStr(AValue));
  else if (AName == "FilterMaxValueListCount")
    Filter->SetMaxValueListCount(std::max(0, AValue.AsInteger()));
  else if (AName == "FilterOptions") {
    std::uint32_t Bits = 0;
    StringToSet(VarToStr(AValue), &Bits, 1, FilterOptionNames());
    Filter->SetOptions(TcxFilterCriteriaOptions::FromInt(Bits));
  } else if (AName == "FilterPercentWildcard" || AName == "FilterUnderscoreWildcard") {
    String Text = VarToStr(AValue);
    bool Percent = AName == "FilterPercentWildcard";
    char Ch = Text.empty() ? (Percent ? '%' : '_') : Text[0];
    if (Percent)
      Filter->SetPercentWildcard(Ch);
    else
      Filter->SetUnderscoreWildcard(Ch);
  } else if (AName == "Filter") {
    String Text = VarToStr(AValue);
    if (Text.compare(0, HexPrefix.size(), HexPrefix) == 0) Text.erase(0, HexPrefix.size());
    // Converted whole before the criteria change: a bad digit leaves the filter as it was.
    TStringStream Stream(HexToString(Text));
    Filter->ReadData(&Stream);
  } else {
    auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController());
    if (!Hooks || !Hooks->SetStoredPropertyValue(AName, AValue)) TcxCustomGridView::SetStoredPropertyValue(AName, AValue);
  }
}

bool TcxGridEditingController::IsClickTimerRunning() const { return FClickTimer && FClickTimer->Enabled(); }

// ---------------------------------------------------------------- published properties

void TcxCustomGridTableItemCustomOptions::Changed() {
  if (FItem && FItem->GridView()) FItem->GridView()->LayoutChanged();
}

TcxCustomGridTableItemOptions& TcxCustomGridTableItemOptions::operator=(const TcxCustomGridTableItemOptions& Source) {
  SetEditing(Source.Editing);
  SetFiltering(Source.Filtering);
  SetFocusing(Source.Focusing);
  SetIncSearch(Source.IncSearch);
  Grouping = Source.Grouping;
  HorzSizing = Source.HorzSizing;
  Moving = Source.Moving;
  Sorting = Source.Sorting;
  SetShowEditButtons(Source.ShowEditButtons);
  return *this;
}

namespace {
TcxCustomGridTableView* TableViewOf(TcxCustomGridOptions* AOptions) {
  return dynamic_cast<TcxCustomGridTableView*>(AOptions->GridView());
}
}  // namespace

void TcxCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (Deleting == Value) return;
  Deleting = Value;
  if (TcxCustomGridTableView* View = TableViewOf(this)) View->RefreshNavigators();
}

void TcxCustomGridTableOptionsData::SetEditing(bool Value) {
  if (Editing == Value) return;
  TcxCustomGridTableView* View = TableViewOf(this);
  if (!Value && View && View->Controller()->EditingController()->IsEditing())
    View->Controller()->EditingController()->HideEdit(true);
  Editing = Value;
  if (View) View->RefreshNavigators();
}

void TcxCustomGridTableOptionsData::SetInserting(bool Value) {
  if (Inserting == Value) return;
  Inserting = Value;
  if (TcxCustomGridTableView* View = TableViewOf(this)) View->RefreshNavigators();
}

void TcxCustomGridTableOptionsData::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomGridTableOptionsData*>(Source)) {
    Appending = S->Appending;
    CancelOnExit = S->CancelOnExit;
    DeletingConfirmation = S->DeletingConfirmation;
    SetDeleting(S->Deleting);
    SetInserting(S->Inserting);
    SetEditing(S->Editing);
  }
  TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (CellSelect() == Value) return;
  TcxCustomGridOptionsSelection::SetCellSelect(Value);
  TcxCustomGridTableView* View = TableViewOf(this);
  if (!View || View->IsLoading() || View->IsDestroying()) return;
  if (Value)
    View->Controller()->FocusNextItem(-1, true, false, false);
  else
    View->Controller()->SetFocusedItem(nullptr);
}

void TcxCustomGridTableOptionsBehavior::SetIncSearch(bool Value) {
  if (IncSearch == Value) return;
  IncSearch = Value;
  if (TcxCustomGridTableView* View = TableViewOf(this); View && !Value) View->Controller()->CancelIncSearching();
}

void TcxCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomGridTableOptionsBehavior*>(Source)) {
    const bool Searching = IncSearch;
    *this = *S;
    IncSearch = Searching;
    SetIncSearch(S->IncSearch);
    // The search item must be one of this view's items.
    TcxCustomGridTableView* View = TableViewOf(this);
    const int Place = S->IncSearchItem ? S->IncSearchItem->Index() : -1;
    IncSearchItem = View && Place >= 0 && Place < View->ItemCount() ? View->Items(Place) : nullptr;
  }
  TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridTableItemOptions::SetEditing(bool Value) {
  if (Editing == Value) return;
  Editing = Value;
  TcxCustomGridTableItem* FItem = Item();
  if (!Value && FItem && FItem->GridView() && FItem->Editing()) FItem->SetEditing(false);
}

void TcxCustomGridTableItemOptions::SetFiltering(bool Value) {
  if (Filtering == Value) return;
  Filtering = Value;
  Changed();
}

void TcxCustomGridTableItemOptions::SetFocusing(bool Value) {
  if (Focusing == Value) return;
  Focusing = Value;
  TcxCustomGridTableItem* FItem = Item();
  if (!Value && FItem && FItem->GridView() && FItem->Focused()) FItem->SetFocused(false);
}

void TcxCustomGridTableItemOptions::SetIncSearch(bool Value) {
  if (IncSearch == Value) return;
  IncSearch = Value;
  TcxCustomGridTableView* View = Item() ? Item()->GridView() : nullptr;
  if (!Value && View && View->DataController()->Search()->GetSearching() &&
      View->DataController()->Search()->GetItemIndex() == Item()->Index())
    View->Controller()->CancelIncSearching();
}

void TcxCustomGridTableItemOptions::SetHorzSizing(bool Value) {
  if (HorzSizing == Value) return;
  HorzSizing = Value;
  Changed();
}

void TcxCustomGridTableItemOptions::SetShowEditButtons(TcxGridItemShowEditButtons Value) {
  if (ShowEditButtons == Value) return;
  ShowEditButtons = Value;
  Changed();
}

void TcxCustomGridTableItemOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomGridTableItemOptions*>(Source))
    *this = *S;
  else
    TPersistent::Assign(Source);
}

void cxReadStoredList(TReader* Reader, TcxCustomGridView* AView, int ACount,
                      const std::function<TPersistent*(int)>& AObject, const std::function<void()>& AClear,
                      const std::function<TPersistent*()>& ANew) {
  const bool Existing = AView->ComponentState().Contains(csUpdating);
  Reader->ReadListBegin();
  cxInOneUpdate(AView, [&] {
    if (!Existing) AClear();
    for (int Next = 0; !Reader->EndOfList(); ++Next) {
      TPersistent* Object = Existing && Next < ACount ? AObject(Next) : ANew();
      Reader->ReadListBegin();
      while (!Reader->EndOfList()) Reader->ReadProperty(Object);
      Reader->ReadListEnd();
    }
  });
  Reader->ReadListEnd();
}

void cxWriteStoredList(TWriter* Writer, int ACount, const std::function<TPersistent*(int)>& AObject) {
  Writer->WriteListBegin();
  for (int I = 0; I < ACount; ++I) {
    Writer->WriteListBegin();
    Writer->WriteProperties(AObject(I));
    Writer->WriteListEnd();
  }
  Writer->WriteListEnd();
}

void TcxCustomGridTableView::SetName(const String& NewName) {
  const String OldName = Name();
  TcxCustomGridView::SetName(NewName);
  if (OldName == Name() || OldName.empty()) return;
  std::vector<TComponent*> Items;
  for (const auto& Item : FItems) Items.push_back(Item.get());
  RenameSubcomponents(Items, Owner(), OldName, Name());
}

void TcxCustomGridTableView::DefineProperties(TFiler* Filer) {
  TcxCustomGridView::DefineProperties(Filer);
  auto ReadItems = [this](TReader* Reader) {
    cxReadStoredList(
        Reader, this, ItemCount(), [this](int I) { return Items(I); }, [this] { ClearItems(); },
        [this] { return CreateItem(); });
    FItemsRead = true;
    ResolveItemReferences();
  };
  auto WriteItems = [this](TWriter* Writer) {
    cxWriteStoredList(Writer, ItemCount(), [this](int I) { return Items(I); });
  };
  // Items of the stream's root are written as the view's children (GetChildren); a view
  // streamed on its own, or with items of no owner, keeps them in this list.
  const bool AsChildren = !FItems.empty() && FItems.front()->Owner() && FItems.front()->Owner() == Filer->Root();
  Filer->DefineProperty("Items", ReadItems, WriteItems, !FItems.empty() && !AsChildren);
}

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableItemCustomOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableItemOptions, TcxCustomGridTableItemCustomOptions)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableItem, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableItemStyles, TcxCustomGridStyles)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableDragAndDropObject, TcxCustomGridDragAndDropObject)

TcxCustomGridTableView* TcxCustomGridTableDragAndDropObject::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridDragAndDropObject::GridView());
}
TcxCustomGridTableController* TcxCustomGridTableDragAndDropObject::Controller() const {
  return GridView()->Controller();
}
TcxCustomGridTableViewInfo* TcxCustomGridTableDragAndDropObject::ViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
}
TRAVEL_IMPLEMENT_CLASS(TcxGridItemDataBinding, TPersistent)

// The plain binding can be made by its class name, as the database one can (a form reader
// or a script names the class).
[[maybe_unused]] static const bool ItemDataBindingRegistered = [] {
  RegisterClass(TcxGridItemDataBinding::StaticClass());
  return true;
}();
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxAlignmentVert, "vaTop", "vaBottom", "vaCenter")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridItemShowEditButtons, "isebDefault", "isebNever", "isebAlways")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridDragFocusing, "dfNone", "dfDragOver", "dfDragDrop")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridShowEditButtons, "gsebNever", "gsebForFocusedRecord", "gsebAlways")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridTableFilterVisible, "fvNever", "fvNonEmpty", "fvAlways")

TRAVEL_PUBLISHED(TcxCustomGridTableItemOptions) {
  using O = TcxCustomGridTableItemOptions;
  P.Property("Editing", &O::Editing, &O::SetEditing).Default(true);
  P.Property("Filtering", &O::Filtering, &O::SetFiltering).Default(true);
  P.Property("Focusing", &O::Focusing, &O::SetFocusing).Default(true);
  P.Property("IncSearch", &O::IncSearch, &O::SetIncSearch).Default(true);
  P.Property("ShowEditButtons", &O::ShowEditButtons, &O::SetShowEditButtons).Default(isebDefault);
}

TRAVEL_IMPLEMENT_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)

TRAVEL_PUBLISHED(TcxGridColumnOptions) {
  using O = TcxGridColumnOptions;
  P.Property("Grouping", &O::Grouping, &O::Grouping).Default(true);
  P.Property("HorzSizing", &O::HorzSizing, &O::SetHorzSizing).Default(true);
  P.Property("Moving", &O::Moving, &O::Moving).Default(true);
  P.Property("Sorting", &O::Sorting, &O::Sorting).Default(true);
}

// An item's own editor kind comes before its settings, so that reading creates the
// properties object before its values arrive.
TRAVEL_PUBLISHED(TcxCustomGridTableItemStyles) {
  cxPublishStyleSlot(P, "Content", isContent);
  P.Property("OnGetContentStyle", &TcxCustomGridTableItemStyles::OnGetContentStyle,
             &TcxCustomGridTableItemStyles::OnGetContentStyle);
}

TRAVEL_PUBLISHED(TcxCustomGridTableViewStyles) {
  cxPublishStyleSlot(P, "Content", vsContent);
  cxPublishStyleSlot(P, "ContentEven", vsContentEven);
  cxPublishStyleSlot(P, "ContentOdd", vsContentOdd);
  cxPublishStyleSlot(P, "Inactive", vsInactive);
  cxPublishStyleSlot(P, "IncSearch", vsIncSearch);
  cxPublishStyleSlot(P, "Selection", vsSelection);
  P.Property("OnGetContentStyle", &TcxCustomGridTableViewStyles::OnGetContentStyle,
             &TcxCustomGridTableViewStyles::OnGetContentStyle);
}

TRAVEL_PUBLISHED(TcxCustomGridTableBackgroundBitmaps) { cxPublishBitmapSlot(P, "Content", bbContent); }

TRAVEL_PUBLISHED(TcxCustomGridTableItem) {
  using I = TcxCustomGridTableItem;
  // Written as a property only inside the view's list of items; a component stream carries
  // the name in the item's own header.
  P.Property(
       "Name", [](I& Self) { return Self.Name(); }, [](I& Self, String Value) { Self.SetName(Value); })
      .Stored([](I& Self) { return !Self.ComponentState().Contains(csWriting); });
  P.Property("Caption", &I::Caption, &I::SetCaption).Stored([](I& O) {
    return O.IsCaptionAssigned() && (!O.DataBinding() || O.Caption() != O.DataBinding()->DefaultCaption());
  });
  P.Property("PropertiesClassName", &I::PropertiesClassName, &I::SetPropertiesClassName);
  P.Property("Properties", &I::Properties, &I::SetProperties);
  P.Property("RepositoryItem", &I::RepositoryItem, &I::SetRepositoryItem);
  P.Property("Visible", &I::Visible, &I::SetVisible).Default(true).Stored(&I::IsVisibleStored);
  // The looks are published by the column, among its own settings.
  P.Property("PropertiesEvents", &I::NestedEvents, &I::NestedEvents);
  P.Property("StylesEvents", &I::NestedEvents, &I::NestedEvents);
  P.Property("OnCustomDrawCell", &I::OnCustomDrawCell, &I::OnCustomDrawCell);
  P.Property("OnGetDisplayText", &I::OnGetDisplayText, &I::OnGetDisplayText);
  P.Property(
      "OnGetProperties", [](I& Self) { return Self.OnGetProperties; },
      [](I& Self, TcxGridGetPropertiesEvent Value) { Self.SetOnGetProperties(std::move(Value)); });
  // The filter list's events are kept here but published by the column, among its own.
}

// The data controller's settings: its filter, its options and its summaries.
TRAVEL_PUBLISHED(TcxGridDataController) {
  using D = TcxGridDataController;
  cxPublishGridDataController(P);
  P.Property("OnCompare", &D::OnCompare, &D::OnCompare);
  P.Property("OnDataChanged", &D::OnDataChanged, &D::OnDataChanged);
  P.Property("OnGroupingChanged", &D::OnGroupingChanged, &D::OnGroupingChanged);
  P.Property("OnRecordChanged", &D::OnRecordChanged, &D::OnRecordChanged);
  P.Property("OnSortingChanged", &D::OnSortingChanged, &D::OnSortingChanged);
}

TRAVEL_PUBLISHED(TcxCustomGridTableOptionsData) {
  using O = TcxCustomGridTableOptionsData;
  P.Property("Appending", &O::Appending, &O::Appending).Default(false);
  P.Property("CancelOnExit", &O::CancelOnExit, &O::CancelOnExit).Default(true);
  P.Property("Deleting", &O::Deleting, &O::SetDeleting).Default(true);
  P.Property("DeletingConfirmation", &O::DeletingConfirmation, &O::DeletingConfirmation).Default(true);
  P.Property("Editing", &O::Editing, &O::SetEditing).Default(true);
  P.Property("Inserting", &O::Inserting, &O::SetInserting).Default(true);
}

TRAVEL_PUBLISHED(TcxCustomGridTableOptionsBehavior) {
  using O = TcxCustomGridTableOptionsBehavior;
  P.Property("AlwaysShowEditor", &O::AlwaysShowEditor, &O::AlwaysShowEditor).Default(false);
  P.Property("CellHints", &O::CellHints, &O::CellHints).Default(false);
  P.Property("DragFocusing", &O::DragFocusing, &O::DragFocusing).Default(dfNone);
  P.Property("DragHighlighting", &O::DragHighlighting, &O::DragHighlighting).Default(true);
  P.Property("DragOpening", &O::DragOpening, &O::DragOpening).Default(true);
  P.Property("DragScrolling", &O::DragScrolling, &O::DragScrolling).Default(true);
  P.Property("FocusCellOnTab", &O::FocusCellOnTab, &O::FocusCellOnTab).Default(false);
  P.Property("FocusFirstCellOnNewRecord", &O::FocusFirstCellOnNewRecord, &O::FocusFirstCellOnNewRecord)
      .Default(false);
  P.Property("GoToNextCellOnEnter", &O::GoToNextCellOnEnter, &O::GoToNextCellOnEnter).Default(false);
  P.Property("ImmediateEditor", &O::ImmediateEditor, &O::ImmediateEditor).Default(true);
  P.Property("IncSearch", &O::IncSearch, &O::SetIncSearch).Default(false);
  // A reference to the item (its index where it has no name the reader finds again). An
  // item of another view, which a stream or a script may name, is none.
  P.Property("IncSearchItem", &O::IncSearchItem, [](O& Self, TcxCustomGridTableItem* Value) {
    Self.IncSearchItem = Value && Value->GridView() == Self.GridView() ? Value : nullptr;
  });
  P.Property("NavigatorHints", &O::NavigatorHints, &O::NavigatorHints).Default(false);
}

TRAVEL_IMPLEMENT_CLASS(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)

TRAVEL_PUBLISHED(TcxGridTableOptionsBehavior) {
  using O = TcxGridTableOptionsBehavior;
  P.Property("BestFitMaxRecordCount", &O::BestFitMaxRecordCount, &O::SetBestFitMaxRecordCount).Default(0);
  P.Property("ExpandMasterRowOnDblClick", &O::ExpandMasterRowOnDblClick, &O::ExpandMasterRowOnDblClick)
      .Default(true);
  P.Property("FocusCellOnCycle", &O::FocusCellOnCycle, &O::FocusCellOnCycle).Default(false);
  P.Property("PullFocusing", &O::PullFocusing, &O::PullFocusing).Default(false);
}

void TcxCustomGridTableOptionsBehavior::DefineProperties(TFiler* Filer) {
  TcxCustomGridOptions::DefineProperties(Filer);
  auto* View = dynamic_cast<TcxCustomGridTableView*>(GridView());
  cxDefineItemReference(Filer, "IncSearchItem", this, View, IncSearchItem,
                        [this](TcxCustomGridTableItem* AItem) { IncSearchItem = AItem; });
}

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
TRAVEL_IMPLEMENT_CLASS(TcxGridTableFiltering, TcxCustomGridTableFiltering)

TRAVEL_PUBLISHED(TcxCustomGridTableFiltering) {
  using O = TcxCustomGridTableFiltering;
  P.Property("CustomizeDialog", &O::CustomizeDialog, &O::SetCustomizeDialog).Default(true);
  P.Property("DropDownWidth", &O::DropDownWidth, &O::SetDropDownWidth).Default(0);
  P.Property("MaxDropDownCount", &O::MaxDropDownCount, &O::SetMaxDropDownCount).Default(15);
  P.Property("Visible", &O::Visible, &O::SetVisible).Default(fvNonEmpty);
}

TRAVEL_PUBLISHED(TcxCustomGridTableView) {
  using V = TcxCustomGridTableView;
  // The grid's own kind of controller, so that a script reaches its settings by name; the
  // database views publish theirs in its place.
  P.Property(
      "DataController", [](V& Self) { return dynamic_cast<TcxGridDataController*>(Self.DataController()); },
      [](V& Self, TcxGridDataController* Value) { Self.SetDataController(Value); });
  P.Property("NavigatorButtons", &V::NavigatorButtons,
             [](V& Self, TcxNavigatorControlButtons* Value) { Self.NavigatorButtons()->Assign(Value); });
  P.Property("OnCanSelectRecord", &V::OnCanSelectRecord, &V::OnCanSelectRecord);
  P.Property("OnCellClick", &V::OnCellClick, &V::OnCellClick);
  P.Property("OnCustomDrawCell", &V::OnCustomDrawCell, &V::OnCustomDrawCell);
  P.Property("OnEditing", &V::OnEditing, &V::OnEditing);
  P.Property("OnEditChanged", &V::OnEditChanged, &V::OnEditChanged);
  P.Property("OnEditValueChanged", &V::OnEditValueChanged, &V::OnEditValueChanged);
  P.Property("OnFocusedItemChanged", &V::OnFocusedItemChanged, &V::OnFocusedItemChanged);
  P.Property("OnFocusedRecordChanged", &V::OnFocusedRecordChanged, &V::OnFocusedRecordChanged);
  P.Property("OnInitEdit", &V::OnInitEdit, &V::OnInitEdit);
  P.Property("OnSelectionChanged", &V::OnSelectionChanged, &V::OnSelectionChanged);
  P.Property("OnTopRecordIndexChanged", &V::OnTopRecordIndexChanged, &V::OnTopRecordIndexChanged);
}

// ---------------------------------------------------------------- navigator

bool TcxCustomGridTableController::CanEdit() {
  // A record that may be edited is not enough: its items must also be open to editing (a
  // data set outside sync mode lets no cell start an edit).
  const int Needed = dceopEdit | dceopItemsEditing;
  return FocusedItem() && GridView()->OptionsData()->Editing &&
         (DataController()->GetEditOperations() & Needed) == Needed;
}

bool TcxCustomGridTableController::CanHideHorzScrollBar() {
  auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  return !(Info && Info->NavigatorSiteViewInfo() && Info->NavigatorSiteViewInfo()->IsVisible());
}

// In grid mode the rows are a window over the data set, which moves on past its ends: only
// the data set's own ends are ends.
// No record that may take the focus before (after) the focused row, and in grid mode none left
// in the data set on that side either. With no row focused the first row still lies ahead.
bool TcxCustomGridTableController::IsBof() {
  const int Row = FocusedRecordIndex();
  if (Row >= 0 && FindNextRecord(Row, false, false) >= 0) return false;
  TcxCustomDataController* DC = DataController();
  return !(Row >= 0 && DC->IsGridMode() && !DC->IsBOF());
}

bool TcxCustomGridTableController::IsEof() {
  if (FindNextRecord(FocusedRecordIndex(), true, false) >= 0) return false;
  TcxCustomDataController* DC = DataController();
  return !(ViewData()->RecordCount() > 0 && DC->IsGridMode() && !DC->IsEOF());
}

namespace {
TcxNavigatorViewInfo* ShownNavigator(TcxCustomGridViewInfo* AViewInfo) {
  auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(AViewInfo);
  if (!Info || !Info->NavigatorViewInfo() || !Info->NavigatorSiteViewInfo() || !Info->NavigatorSiteViewInfo()->IsVisible())
    return nullptr;
  return Info->NavigatorViewInfo();
}
}  // namespace

void TcxCustomGridTableController::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomGridController::MouseMove(Shift, X, Y);
  if (TcxNavigatorViewInfo* Navigator = ShownNavigator(ViewInfo())) {
    auto* Info = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
    if (PtInRect(Info->NavigatorSiteViewInfo()->Bounds, TPoint{X, Y}))
      Navigator->MouseMove(X, Y);
    else if (Navigator->HotIndex() >= 0)
      Navigator->MouseMove(-1, -1);
  }
}

void TcxCustomGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A cell click handler may free the view.
  TcxCustomGridView* Watch = GridView();
  Watch->AddDestroyWatch(&Watch);
  TcxCustomGridController::MouseUp(Button, Shift, X, Y);
  if (!Watch) return;
  Watch->RemoveDestroyWatch(&Watch);
  TcxNavigatorViewInfo* Navigator = ShownNavigator(ViewInfo());
  if (Navigator && Navigator->PressedIndex() >= 0) Navigator->MouseUp();
}

void TcxCustomGridTableController::MouseLeaveSite() {
  TcxCustomGridController::MouseLeaveSite();
  if (TcxNavigatorViewInfo* Navigator = ShownNavigator(ViewInfo())) Navigator->MouseMove(-1, -1);
}

void TcxCustomGridTableView::RefreshNavigators() {
  if (IsDestroying()) return;
  if (auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo())) Info->RefreshNavigatorButtons();
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigators();
  // Navigators bound to the grid drive its focused view: they follow that view's records.
  if (Grid() && Grid()->FocusedView() == this) Grid()->RefreshNavigators();
}

bool TcxCustomGridTableView::CanSelectRecord(int ARowIndex) {
  bool Allow = true;
  if (auto Handler = OnCanSelectRecord) Handler(this, ViewData()->Records(ARowIndex), Allow);
  return Allow;
}

bool TcxCustomGridTableView::DrawRecordActive(TcxCustomGridRecord* ARecord) {
  return IsControlFocused() || (ARecord && ARecord == Controller()->DragHighlightedRecord());
}

bool TcxCustomGridTableView::DrawRecordFocused(TcxCustomGridRecord* ARecord) {
  return ARecord && ARecord == Controller()->FocusedRecord() && GetFocused();
}

bool TcxCustomGridTableView::DrawRecordSelected(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  return (ARecord->Selected() && (GetFocused() || OptionsSelection()->MultiSelect())) ||
         ARecord == Controller()->DragHighlightedRecord();
}

bool TcxCustomGridTableView::DrawCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              bool AUseRecordViewInfo, TcxGridTableCellViewInfo* ACellViewInfo) {
  if ((ACellViewInfo && !ACellViewInfo->CanDrawSelected()) || !ARecord) return false;
  // The record view info works the record's selection out once per layout (the new-item row
  // in its own way); a record that is not laid out answers for itself.
  TcxCustomGridRecordViewInfo* RecordInfo = nullptr;
  if (AUseRecordViewInfo) {
    if (ACellViewInfo)
      RecordInfo = ACellViewInfo->GetRecordViewInfo();
    else if (auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo()))
      RecordInfo = Info->FindRecordViewInfo(ARecord);
  }
  if (!(RecordInfo ? RecordInfo->GetSelected() : ARecord->GetDrawSelected())) return false;
  const bool RecordFocused = RecordInfo ? RecordInfo->DrawFocused() : ARecord->GetDrawFocused();
  TcxCustomGridOptionsSelection* S = OptionsSelection();
  const bool FocusedCell = AItem && AItem == Controller()->FocusedItem() && RecordFocused;
  bool Selected;
  if (ACellViewInfo && ACellViewInfo->GetAlwaysSelected())
    Selected = true;
  else if (S->InvertSelect())
    Selected = !FocusedCell;
  else
    Selected = (S->MultiSelect() || FocusedCell) && !(FocusedCell && AItem->Editing());
  return Selected && (IsControlFocused() || !S->HideSelection());
}

bool TcxCustomGridTableView::CanDelete() { return Controller()->CanDelete(true); }
bool TcxCustomGridTableView::CanEdit() { return Controller()->CanEdit(); }
bool TcxCustomGridTableView::CanInsert() { return Controller()->CanInsert(true); }
TClass TcxCustomGridTableView::GetItemDataBindingClass() const {
  auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController());
  return Hooks ? Hooks->GetItemDataBindingClass() : nullptr;
}

TClass IcxGridDataControllerHooks::GetItemDataBindingClass() { return TcxGridItemDataBinding::StaticClass(); }
TClass IcxGridDataControllerHooks::GetItemDefaultValuesProviderClass() {
  return TcxGridDefaultValuesProvider::StaticClass();
}
bool IcxGridDataController::GetNavigatorIsBof() { return GridView()->Controller()->IsBof(); }
bool IcxGridDataController::GetNavigatorIsEof() { return GridView()->Controller()->IsEof(); }

// The ends of the data come from the data controller, which knows where a data set stands.
bool TcxCustomGridTableView::IsBof() {
  auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController());
  return Hooks && Hooks->GetNavigatorIsBof();
}
bool TcxCustomGridTableView::IsBookmarkAvailable() { return DataController()->HasSavedFocusedRecord(); }
bool TcxCustomGridTableView::IsEditing() { return DataController()->IsEditing(); }
bool TcxCustomGridTableView::IsEof() {
  auto* Hooks = dynamic_cast<IcxGridDataControllerHooks*>(DataController());
  return Hooks && Hooks->GetNavigatorIsEof();
}
void TcxCustomGridTableView::ClearBookmark() { DataController()->ClearSavedFocusedRecord(); }

void TcxCustomGridTableView::DoAction(int AButtonIndex) {
  TcxCustomGridTableController* C = Controller();
  TcxCustomDataController* DC = DataController();
  switch (AButtonIndex) {
    // The moving buttons select the record they focus, alone, as the row keys do.
    case NBDI_FIRST: C->GoToFirst(); break;
    case NBDI_PRIORPAGE: C->FocusPrevPage(true); break;
    case NBDI_PRIOR: C->GoToPrev(false, true); break;
    case NBDI_NEXT: C->GoToNext(false, true); break;
    case NBDI_NEXTPAGE: C->FocusNextPage(true); break;
    case NBDI_LAST: C->GoToLast(false); break;
    case NBDI_INSERT: C->CreateNewRecord(false); break;
    case NBDI_DELETE: C->DeleteSelection(); break;
    case NBDI_EDIT:
      DC->Edit();
      C->EditingController()->ShowEdit();
      break;
    case NBDI_POST:
      C->EditingController()->UpdateValue();
      DC->Post();
      break;
    case NBDI_CANCEL: DC->Cancel(); break;
    case NBDI_REFRESH: DC->RefreshExternalData(); break;
    case NBDI_SAVEBOOKMARK: DC->SaveFocusedRecord(); break;
    case NBDI_GOTOBOOKMARK: DC->RestoreFocusedRecord(); break;
    case NBDI_FILTER: Filtering()->RunCustomizeDialog(nullptr); break;
    default: break;
  }
  RefreshNavigators();
}

bool TcxNavigatorSiteViewInfo::IsVisible() { return FGridViewInfo->GridView()->OptionsView()->Navigator(); }

int TcxNavigatorSiteViewInfo::CalculateWidth() { return FGridViewInfo->GetNavigatorOffset() + FGridViewInfo->NavigatorWidth(); }

TcxNavigatorSiteViewInfo::TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo), FGridViewInfo(AGridViewInfo) {}

void TcxNavigatorSiteViewInfo::GetViewParams(TcxViewParams& AParams) { AParams.Color = clBtnFace; }

TcxCustomGridHitTest* TcxNavigatorSiteViewInfo::MakeHitTest(TPoint P) {
  auto* H = GridHitTests().Instance<TcxGridNavigatorHitTest>(P);
  H->GridView = FGridViewInfo->GridView();
  return H;
}

bool TcxNavigatorSiteViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (AButton == mbLeft)
    if (TcxNavigatorViewInfo* Navigator = FGridViewInfo->NavigatorViewInfo()) {
      Navigator->MouseMove(AHitTest->Pos.X, AHitTest->Pos.Y);
      Navigator->MouseDown(AHitTest->Pos.X, AHitTest->Pos.Y);
    }
  return true;
}

namespace {
// The site is cut out of the clip region once painted, so that nothing paints over it.
class TcxNavigatorSitePainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  bool ExcludeFromClipRect() override { return true; }
};
}  // namespace

std::unique_ptr<TcxCustomGridCellPainter> TcxNavigatorSiteViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxNavigatorSitePainter>(ACanvas, this);
}

TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView)
    : TcxCustomGridViewInfo(AGridView), FNavigatorSiteViewInfo(std::make_unique<TcxNavigatorSiteViewInfo>(this)) {}

TcxCustomGridTableViewInfo::~TcxCustomGridTableViewInfo() = default;

TcxCustomGridTableView* TcxCustomGridTableViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewInfo::GridView());
}

int TcxCustomGridTableViewInfo::GetNavigatorOffset() { return GridView()->OptionsView()->NavigatorOffset(); }

// The site stands left of the horizontal scroll bar, in the bar's row (the bar gave it the
// room). A site whose ScrollBars leave that bar out has no such row inside its window: the
// rectangle then lies below the client area, out of sight and out of reach of the mouse.
TRect TcxCustomGridTableViewInfo::GetNavigatorSiteBounds() {
  TcxGridSite* Site = GetSite();
  if (!Site || !Site->HScrollBar()) return TRect();
  TRect R = Site->GetHScrollBarBounds();
  R.Right = R.Left;
  R.Left = R.Right - FNavigatorSiteViewInfo->CalculateWidth();
  return R;
}

TRect TcxCustomGridTableViewInfo::GetNavigatorBounds() {
  TRect R = GetNavigatorSiteBounds();
  R.Right -= GetNavigatorOffset();
  return R;
}

void TcxCustomGridTableViewInfo::AdjustHScrollBarBounds(TRect& R) {
  if (FNavigatorSiteViewInfo->IsVisible()) R.Left = std::min(R.Right, R.Left + FNavigatorSiteViewInfo->CalculateWidth());
}

void TcxCustomGridTableViewInfo::CalculateNavigator() {
  FNavigatorSiteViewInfo->Visible = FNavigatorSiteViewInfo->IsVisible();
  if (!FNavigatorSiteViewInfo->Visible) {
    FNavigatorSiteViewInfo->Bounds = TRect();
    return;
  }
  if (!FNavigatorViewInfo) FNavigatorViewInfo = std::make_unique<TcxNavigatorViewInfo>(this, true);
  TcxGridSite* Site = GetSite();
  const int Height = Site && Site->HScrollBar() ? Site->HScrollBar()->Height() : 0;
  if (FNavigatorLayoutDirty || Height != FNavigatorHeight) {
    // The needed size first (the width grows to what the buttons need), then the buttons.
    int Width = 0;
    FNavigatorHeight = Height;
    FNavigatorWidth = 0;
    int H = Height;
    FNavigatorViewInfo->Calculate(Width, H, false);
    FNavigatorWidth = Width;
  }
  FNavigatorSiteViewInfo->Calculate(GetNavigatorSiteBounds());
  if (FNavigatorLayoutDirty || GetNavigatorBounds() != FNavigatorLayoutBounds) {
    FNavigatorViewInfo->Recalculate();
    FNavigatorLayoutBounds = GetNavigatorBounds();
    FNavigatorLayoutDirty = false;
  }
}

TcxCustomGridHitTest* TcxCustomGridTableViewInfo::GetHitTest(int X, int Y) {
  if (TcxCustomGridHitTest* H = FNavigatorSiteViewInfo->GetHitTest(TPoint{X, Y})) return H;
  return TcxCustomGridViewInfo::GetHitTest(X, Y);
}

void TcxCustomGridTableViewInfo::NavigatorButtonsChanged() {
  if (!FNavigatorViewInfo || GridView()->IsPattern()) return;
  FNavigatorLayoutDirty = true;
  FNavigatorViewInfo->MarkDirty();
  // The size the buttons need now, from the present one: a change that keeps it (a button
  // enabled, a picture changed) only repaints.
  int Width = FNavigatorWidth, Height = FNavigatorHeight;
  FNavigatorViewInfo->Calculate(Width, Height, false);
  if (Width == FNavigatorWidth && Height == FNavigatorHeight)
    GridView()->ViewChanged();
  else
    GridView()->LayoutChanged();
}

void TcxCustomGridTableViewInfo::RefreshNavigatorButtons() {
  if (FNavigatorViewInfo && FNavigatorSiteViewInfo->Visible) FNavigatorViewInfo->UpdateEnabledStates();
}

void TcxCustomGridTableViewInfo::PaintNavigator() {
  if (!FNavigatorViewInfo || !FNavigatorSiteViewInfo->Visible) return;
  FNavigatorViewInfo->Paint();
  // The site's face fills only what the buttons left.
  Canvas()->ExcludeClipRect(GetNavigatorBounds());
  FNavigatorSiteViewInfo->Paint(Canvas());
}

TcxCustomNavigatorButtons* TcxCustomGridTableViewInfo::QueryButtons() { return GridView()->NavigatorButtons(); }

TCanvas* TcxCustomGridTableViewInfo::QueryCanvas() { return Canvas() ? Canvas()->Canvas() : nullptr; }

TWinControl* TcxCustomGridTableViewInfo::QueryControl() { return GetSite(); }

TcxLookAndFeel* TcxCustomGridTableViewInfo::QueryLookAndFeel() {
  return GridView()->Grid() ? GridView()->Grid()->LookAndFeel() : nullptr;
}

TComponent* TcxCustomGridTableViewInfo::QueryOwnerComponent() { return GridView(); }

bool TcxCustomGridTableViewInfo::QueryShowHints() { return GridView()->OptionsBehavior()->NavigatorHints; }

void TcxCustomGridTablePainter::DrawNavigator() {
  if (auto* Info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo())) Info->PaintNavigator();
}

// ---------------------------------------------------------------- scrolling what is laid out

bool TcxCustomGridTableViewInfo::IsLayoutOfSite() const {
  TcxGridSite* Site = GetSite();
  return Site && !IsRectEmpty(Bounds) && Bounds == Site->GetClientBounds();
}

bool TcxCustomGridTableViewInfo::CanOffset(int ARecordDelta, int DX, int DY) {
  (void)ARecordDelta, (void)DX, (void)DY;
  return true;
}

void TcxCustomGridTableViewInfo::DoOffset(int ARecordDelta, int DX, int DY) {
  TcxCustomGridTableController* Controller = GridView()->Controller();
  if (!CanOffset(ARecordDelta, DX, DY)) {
    // Laid out anew, at once where the view can take it, else when it can.
    TcxGridSite* Site = GetSite();
    TRect R = Site ? Site->GetClientBounds() : TRect();
    if (!GridView()->IsReadyForChanges() || IsRectEmpty(R)) {
      GridView()->LayoutChanged();
      return;
    }
    MainCalculate(R);
    Controller->AfterLayoutCalculated();
    return;
  }
  Controller->BeforeLayoutCalculated();
  Controller->BeforeOffset();
  BeforeOffset();
  if (ARecordDelta != 0)
    OffsetByRecords(ARecordDelta);
  else
    OffsetByPixels(DX, DY);
  Controller->AfterOffset();
}

TcxCustomGridTableViewInfo* TcxCustomGridTablePainter::ViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(TcxCustomGridPainter::ViewInfo());
}

bool TcxCustomGridTablePainter::CanScroll(int ARecordDelta, int DX, int DY) {
  (void)ARecordDelta, (void)DX, (void)DY;
  TcxCustomGridBackgroundBitmaps* Bitmaps = GridView()->BackgroundBitmaps();
  return !Bitmaps->GetBitmap(bbBackground) && !Bitmaps->GetBitmap(bbContent);
}

void TcxCustomGridTablePainter::DoScroll(int ARecordDelta, int DX, int DY) {
  TcxGridSite* S = Site();
  if (!S || !S->HandleAllocated()) return;
  if (!CanScroll(ARecordDelta, DX, DY))
    S->Invalidate();
  else if (ARecordDelta != 0)
    ScrollRecords(ARecordDelta);
  else
    ScrollHorizontally(DX, DY);
}

void TcxCustomGridTablePainter::ScrollRecords(int ARecordDelta) {
  (void)ARecordDelta;
  Site()->Invalidate();
}

void TcxCustomGridTablePainter::ScrollHorizontally(int DX, int DY) {
  (void)DX, (void)DY;
  Site()->Invalidate();
}

bool TcxCustomGridTableView::CanScrollRecordsBy(int ADistance) {
  // Changes waiting in a locked grid may already have made the layout stale.
  if (IsDestroying() || (Grid() && (Grid()->IsDestroying() || Grid()->IsUpdateLocked()))) return false;
  // A layout being made, or none made yet, has no rows to move.
  auto* Info = static_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  if (Info->IsCalculating() || !Info->IsLayoutOfSite()) return false;
  return Info->CanOffsetByRecords(ADistance);
}

void TcxCustomGridTableView::ScrollContent(int ARecordDelta, int DX, int DY) {
  static_cast<TcxCustomGridTableViewInfo*>(ViewInfo())->DoOffset(ARecordDelta, DX, DY);
  static_cast<TcxCustomGridTablePainter*>(Painter())->DoScroll(ARecordDelta, DX, DY);
}
