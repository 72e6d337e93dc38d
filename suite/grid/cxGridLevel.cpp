#include "suite/grid/cxGridLevel.h"

#include <algorithm>

#include "suite/data/cxCustomData.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridCustomTableView.h"
#include "suite/foundation/cxTypeInfo.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridLevel, TComponent)
TRAVEL_IMPLEMENT_CLASS(TcxGridLevelOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridLevelStyles, TcxStyles)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridDetailTabsPosition, "dtpNone", "dtpLeft", "dtpTop")

// The frame width is stored when it differs from the level's own default: 0 at the root,
// 1 elsewhere.
TRAVEL_PUBLISHED(TcxGridLevelOptions) {
  using O = TcxGridLevelOptions;
  P.Property("DetailFrameColor", &O::DetailFrameColor, &O::SetDetailFrameColor).Type(TypeInfoTColor()).Default(clDefault);
  P.Property("DetailFrameWidth", &O::DetailFrameWidth, &O::SetDetailFrameWidth).NoDefault().Stored([](O& Self) {
    return Self.DetailFrameWidth() != (Self.Level()->IsRoot() ? 0 : 1);
  });
  P.Property("DetailTabsPosition", &O::DetailTabsPosition, &O::SetDetailTabsPosition).Default(dtpNone);
}

TRAVEL_PUBLISHED(TcxGridLevelStyles) {
  cxPublishStyleSlot(P, "Tab", lsTab);
  cxPublishStyleSlot(P, "TabsBackground", lsTabsBackground);
  P.Property("OnGetTabStyle", &TcxGridLevelStyles::OnGetTabStyle, &TcxGridLevelStyles::OnGetTabStyle);
}

// The view is a reference to a component of the form, found again when the stream is read.
TRAVEL_PUBLISHED(TcxGridLevel) {
  using L = TcxGridLevel;
  P.Property("Caption", &L::Caption, &L::SetCaption);
  P.Property("GridView", &L::GridView, &L::SetGridView);
  P.Property("MaxDetailHeight", &L::MaxDetailHeight, &L::SetMaxDetailHeight).Default(0);
  P.Property("Options", &L::Options);
  P.Property("Styles", &L::Styles, &L::SetStyles);
  P.Property("Visible", &L::Visible, &L::SetVisible).Default(true);
  P.Property("StylesEvents", &L::StylesEvents, &L::StylesEvents);
  P.Property("OnGetGridView", &L::OnGetGridView, &L::OnGetGridView);
}

TComponent* TcxGridLevel::GetParentComponent() const {
  if (FParent && FParent->IsRoot()) return FControl;
  return FParent;
}

void TcxGridLevel::SetParentComponent(TComponent* Value) {
  if (auto* Grid = dynamic_cast<TcxCustomGrid*>(Value))
    SetParent(Grid->RootLevel());
  else if (auto* Level = dynamic_cast<TcxGridLevel*>(Value))
    SetParent(Level);
}

void TcxGridLevel::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TComponent::GetChildren(Proc, Root);
  for (TcxGridLevel* Item : FItems)
    if (Item->Owner() == Root) Proc(Item);
}

namespace {
struct TLevelRegistration {
  TLevelRegistration() { RegisterClass(TcxGridLevel::StaticClass()); }
} LevelRegistration;
}  // namespace

// ---------------------------------------------------------------- options and styles

void TcxGridLevelOptions::SetDetailFrameColor(TColor Value) {
  if (FDetailFrameColor == Value) return;
  FDetailFrameColor = Value;
  FLevel->Changed(false);
}

void TcxGridLevelOptions::SetDetailFrameWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FDetailFrameWidth == Value) return;
  FDetailFrameWidth = Value;
  FLevel->Changed(true);
}

void TcxGridLevelOptions::SetDetailTabsPosition(TcxGridDetailTabsPosition Value) {
  if (FDetailTabsPosition == Value) return;
  FDetailTabsPosition = Value;
  FLevel->Changed(true);
}

TColor TcxGridLevelOptions::GetDetailFrameColor() const {
  if (FDetailFrameColor != clDefault) return FDetailFrameColor;
  TcxCustomGrid* Grid = FLevel->Control();
  return Grid ? Grid->LookAndFeel()->GetPainterClass()->DefaultDetailFrameColor() : clBtnText;
}

TcxGridLevelStyles::TcxGridLevelStyles(TcxGridLevel* ALevel) : TcxStyles(ALevel), FLevel(ALevel) {}

void TcxGridLevelStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxStyles::GetDefaultViewParams(Index, AData, AParams);
  TcxCustomGrid* Grid = FLevel->Control();
  AParams.Font = Grid ? Grid->Font() : nullptr;
  TcxCustomLookAndFeelPainterClass Painter =
      Grid ? Grid->LookAndFeel()->GetPainterClass() : TcxStandardLookAndFeelPainter::Class();
  if (Index == lsTab) {
    AParams.Color = Painter->DefaultTabColor();
    AParams.TextColor = Painter->DefaultTabTextColor();
  } else if (Index == lsTabsBackground) {
    AParams.Color = Painter->DefaultTabsBackgroundColor();
  }
}

void TcxGridLevelStyles::GetTabParams(TcxGridLevel* ATabLevel, TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (OnGetTabStyle) OnGetTabStyle(FLevel, ATabLevel, Style);
  GetViewParams(lsTab, ATabLevel, Style, AParams);
}

void TcxGridLevelStyles::Changed(int Index) {
  (void)Index;
  FLevel->Changed(true);
}

// ---------------------------------------------------------------- the level

TcxGridLevel::TcxGridLevel(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TcxGridLevelOptions>(this)) {}

std::unique_ptr<TcxGridLevelStyles> TcxGridLevel::CreateStyles() { return std::make_unique<TcxGridLevelStyles>(this); }

// Made when first asked for: a constructor cannot reach a descendant's CreateStyles.
TcxGridLevelStyles* TcxGridLevel::Styles() const {
  if (!FStyles) FStyles = const_cast<TcxGridLevel*>(this)->CreateStyles();
  return FStyles.get();
}

TcxGridLevel::~TcxGridLevel() {
  while (!FItems.empty()) delete FItems.back();
  SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
}

TcxGridLevel* TcxGridLevel::Add() {
  auto* Level = CreateAs<TcxGridLevel>(GetLevelClass(), FControl ? FControl->Owner() : nullptr);
  Level->SetParent(this);
  return Level;
}

void TcxGridLevel::SetParent(TcxGridLevel* Value) {
  if (FParent == Value) return;
  if (FParent) FParent->RemoveItem(this);
  FParent = Value;
  if (!FParent) return;
  FParent->FItems.push_back(this);
  SetControl(FParent->FControl);
  FParent->RebuildVisibleItems();
  FParent->LinkItem(this);
  if (FControl && FParent->IsRoot() && !FControl->ActiveTabLevel())
    FControl->SetActiveTabLevel(FParent->GetFirstVisibleItem());
  Changed(true);
}

void TcxGridLevel::RemoveItem(TcxGridLevel* AItem) {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  if (It == FItems.end()) return;
  FItems.erase(It);
  RebuildVisibleItems();
  AItem->FParent = nullptr;
  UnlinkItem(AItem);
  if (FControl && !FControl->IsDestroying() && FControl->ActiveTabLevel() == AItem) FControl->SetActiveTabLevel(nullptr);
  Changed(true);
}

// The relation of a child lives in this level's view's data controller; the child's view
// is the pattern of the details bound to it.
void TcxGridLevel::LinkItem(TcxGridLevel* AItem) {
  if (!FGridView || !FGridView->DataController() || AItem->FDataRelation) return;
  AItem->FDataRelation = FGridView->DataController()->GetRelations()->Add(AItem);
  if (AItem->FGridView) AItem->AttachDataController();
}

void TcxGridLevel::UnlinkItem(TcxGridLevel* AItem) {
  TcxCustomDataRelation* Relation = AItem->FDataRelation;
  AItem->FDataRelation = nullptr;
  delete Relation;  // frees the details made for it
}

void TcxGridLevel::AttachDataController() {
  TcxCustomDataController* DC = FGridView ? FGridView->DataController() : nullptr;
  if (!DC) return;
  if (FVisible)
    DC->SetMasterMode(FDataRelation, !IsTop());
  else
    DC->SetMasterMode(nullptr, true);
}

void TcxGridLevel::SetControl(TcxCustomGrid* Value) {
  FControl = Value;
  for (TcxGridLevel* Item : FItems) Item->SetControl(Value);
}

void TcxGridLevel::RebuildVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridLevel* L : FItems)
    if (L->Visible()) FVisibleItems.push_back(L);
}

void TcxGridLevel::VisibleItemsChanged(TcxGridLevel* ALevel) {
  int OldCount = VisibleCount();
  RebuildVisibleItems();
  if (FGridView) FGridView->DetailVisibilityChanged(ALevel, OldCount, VisibleCount());
}

TcxGridLevel* TcxGridLevel::VisibleItems(int Index) const {
  return Index >= 0 && Index < VisibleCount() ? FVisibleItems[size_t(Index)] : nullptr;
}

TcxGridLevel* TcxGridLevel::GetFirstVisibleItem() const {
  if (FControl && FControl->IsDestroying()) return nullptr;
  return VisibleItems(0);
}

int TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto It = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
  return int(It - FParent->FItems.begin());
}

int TcxGridLevel::VisibleIndex() const {
  if (!FParent) return -1;
  auto It = std::find(FParent->FVisibleItems.begin(), FParent->FVisibleItems.end(), this);
  return It == FParent->FVisibleItems.end() ? -1 : int(It - FParent->FVisibleItems.begin());
}

void TcxGridLevel::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(true);
}

void TcxGridLevel::SetMaxDetailHeight(int Value) {
  if (Value < 0) Value = 0;
  if (FMaxDetailHeight == Value) return;
  FMaxDetailHeight = Value;
  Changed(true);
}

void TcxGridLevel::CheckHeight(int& AHeight) {
  if (AHeight < 0) AHeight = 0;
  if (FMaxDetailHeight != 0 && FMaxDetailHeight < AHeight) AHeight = FMaxDetailHeight;
}

void TcxGridLevel::SetGridView(TcxCustomGridView* Value) {
  if (FGridView == Value) return;
  if (Value && Value->Level() && Value->Level() != this) Value->Level()->SetGridView(nullptr);
  TcxCustomGridView* Prev = FGridView;
  if (Prev) {
    // The relations of the children lived in the previous view's data controller.
    Prev->BeginUpdate();
    for (TcxGridLevel* Item : FItems) UnlinkItem(Item);
    Prev->EndUpdate();
    FGridView = nullptr;
    if (TcxGridSite* Site = Prev->GetSite()) {
      // A window that holds the keyboard only moves out of sight: it leaves the grid once the
      // view focused after it has taken the keyboard (or the grid window has), so that the
      // keyboard never leaves the grid on the way.
      Prev->ViewInfo()->HideSite();
      if (!Site->IsParked()) {
        Site->SetVisible(false);
        Site->SetParent(nullptr);
      }
    }
    Prev->SetLevel(nullptr);
  }
  FGridView = Value;
  if (FGridView) {
    if (FControl) FGridView->SetControl(FControl);
    if (FParent) FParent->RebuildVisibleItems();
    FGridView->BeginUpdate();
    if (Prev && Prev->DataController()) Prev->DataController()->SetMasterMode(nullptr, true);
    FGridView->SetLevel(this);
    AttachDataController();
    for (TcxGridLevel* Item : FItems) LinkItem(Item);
    Changed(false);
    FGridView->EndUpdate();
    if (FControl && IsTop()) {
      if (TcxGridSite* Site = FGridView->GetSite()) Site->SetParent(FControl);
      FGridView->UpdateSiteTabStop(true);
    }
  }
  if (FControl && !FControl->IsDestroying()) {
    if (FGridView) {
      if ((!Prev && !FControl->FocusedView()) || (Prev && FControl->FocusedView() == Prev))
        FControl->SetFocusedView(FGridView);
      else if (FControl->ActiveTabLevel() == this && IsTop())
        FControl->SetFocusedView(FGridView);
    } else if (Prev && FControl->FocusedView() == Prev)
      FControl->SetFocusedView(nullptr);
  }
  // A view let go belongs to its parent grid again (none when that grid is being freed: a
  // view made in code outlives a grid that goes first and must not keep it).
  if (Prev) Prev->ReturnToParentGrid();
  if (!FGridView) Changed(true);
}

void TcxGridLevel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (Value && FGridView) AttachDataController();
  if (FParent) FParent->VisibleItemsChanged(this);
  if (FControl && IsTop()) {
    if (!Value && FControl->ActiveTabLevel() == this)
      FControl->SetActiveTabLevel(nullptr);
    else if (Value && !FControl->ActiveTabLevel())
      FControl->SetActiveTabLevel(this);
  }
  Changed(true);
  if (FControl) FControl->CheckFocusedView();
  if (!Value && FGridView) AttachDataController();
}

bool TcxGridLevel::IsShown() const {
  if (!FVisible) return false;
  if (IsTop() && !Active()) return false;
  return !FParent || FParent->IsShown();
}

bool TcxGridLevel::IsVisibleChain() const {
  for (const TcxGridLevel* L = this; L; L = L->FParent)
    if (!L->FVisible) return false;
  return true;
}

bool TcxGridLevel::IsRoot() const { return FControl && FControl->RootLevel() == this; }

bool TcxGridLevel::Active() const { return FControl && FControl->ActiveTabLevel() == this; }

void TcxGridLevel::SetActive(bool Value) {
  if (!FControl || !IsTop() || Active() == Value) return;
  FControl->SetActiveTabLevel(Value ? this : nullptr);
}

void TcxGridLevel::Changed(bool AHardChange) {
  if (FControl && !FControl->IsDestroying()) {
    if (AHardChange)
      FControl->SizeChanged();
    else
      FControl->LayoutChanged();
  }
}

TcxCustomGridView* TcxGridLevel::CreateLinkedView(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) {
  TcxCustomGridView* Pattern = FGridView;
  if (OnGetGridView && ARelation) {
    TcxCustomGridRecord* MasterRecord = nullptr;
    if (auto* Master = dynamic_cast<TcxCustomGridTableView*>(ARelation->DataController()->Owner()))
      MasterRecord = Master->ViewData()->GetRecordByRecordIndex(AMasterRecordIndex);
    OnGetGridView(this, MasterRecord, Pattern);
  }
  // A view on its way out (freed before its level, as the application frees them) is no
  // pattern any more: no clone is made of it.
  if (!Pattern || !FVisible || Pattern->IsDestroying()) return nullptr;
  // The clone belongs to the master record's details, which free it: nothing else may.
  auto* Clone = CreateAs<TcxCustomGridView>(Pattern->ClassType(), nullptr);
  if (FControl) Clone->SetControl(FControl);
  Clone->BeginUpdate();
  try {
    Clone->AssignPattern(Pattern);
    TcxCustomDataRelationList* Relations = Clone->DataController()->GetRelations();
    Relations->BeginUpdate();
    try {
      Relations->Assign(Pattern->DataController()->GetRelations());
      Clone->DataController()->SetMasterRelation(ARelation, AMasterRecordIndex);
    } catch (...) {
      Relations->EndUpdate();
      throw;
    }
    Relations->EndUpdate();
    Clone->SetLevel(this);
  } catch (...) {
    Clone->CancelUpdate();
    delete Clone;
    throw;
  }
  Clone->CancelUpdate();
  Pattern->AddClone(Clone);
  return Clone;
}
