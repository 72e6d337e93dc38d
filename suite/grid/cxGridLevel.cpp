#include "suite/grid/cxGridLevel.h"

#include <algorithm>

#include "suite/grid/cxGrid.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridLevel, TComponent)

namespace {
struct TLevelRegistration {
  TLevelRegistration() { RegisterClass(TcxGridLevel::StaticClass()); }
} LevelRegistration;
}  // namespace

TcxGridLevel::TcxGridLevel(TComponent* AOwner) : TComponent(AOwner) {}

TcxGridLevel::~TcxGridLevel() {
  while (!FItems.empty()) delete FItems.back();
  SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
}

TcxGridLevel* TcxGridLevel::Add() {
  auto* Level = static_cast<TcxGridLevel*>(ClassType()->Create(FControl ? FControl->Owner() : nullptr));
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
  if (FControl && IsTop() && FVisible && !FControl->ActiveTabLevel()) FControl->SetActiveTabLevel(this);
  Changed(true);
}

void TcxGridLevel::RemoveItem(TcxGridLevel* AItem) {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  if (It == FItems.end()) return;
  FItems.erase(It);
  AItem->FParent = nullptr;
  if (FControl && !FControl->IsDestroying() && FControl->ActiveTabLevel() == AItem) FControl->SetActiveTabLevel(nullptr);
}

void TcxGridLevel::SetControl(TcxCustomGrid* Value) {
  FControl = Value;
  for (TcxGridLevel* Item : FItems) Item->SetControl(Value);
}

int TcxGridLevel::VisibleCount() const {
  return int(std::count_if(FItems.begin(), FItems.end(), [](TcxGridLevel* L) { return L->Visible(); }));
}

TcxGridLevel* TcxGridLevel::VisibleItems(int Index) const {
  for (TcxGridLevel* L : FItems)
    if (L->Visible() && Index-- == 0) return L;
  return nullptr;
}

int TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto It = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
  return int(It - FParent->FItems.begin());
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

void TcxGridLevel::SetGridView(TcxCustomGridView* Value) {
  if (FGridView == Value) return;
  if (FGridView) {
    TcxCustomGridView* Old = FGridView;
    FGridView = nullptr;
    if (TcxGridSite* Site = Old->GetSite()) {
      Site->SetVisible(false);
      Site->SetParent(nullptr);
    }
    Old->SetLevel(nullptr);
    if (FControl && !FControl->IsDestroying() && FControl->FocusedView() == Old) FControl->SetFocusedView(nullptr);
    // A view made in code outlives a grid that goes first; it must not keep the grid.
    if (FControl && FControl->IsDestroying() && Old->Control() == FControl) Old->SetControl(nullptr);
  }
  FGridView = Value;
  if (FGridView) {
    if (FGridView->Level() && FGridView->Level() != this) FGridView->Level()->SetGridView(nullptr);
    if (FControl) FGridView->SetControl(FControl);
    FGridView->SetLevel(this);
    if (FControl && IsTop()) {
      if (TcxGridSite* Site = FGridView->GetSite()) Site->SetParent(FControl);
      FGridView->UpdateSiteTabStop(true);
      if (FControl->ActiveTabLevel() == this) FControl->SetFocusedView(FGridView);
    }
  }
  Changed(true);
}

void TcxGridLevel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FControl && IsTop()) {
    if (!Value && FControl->ActiveTabLevel() == this) FControl->SetActiveTabLevel(nullptr);
    else if (Value && !FControl->ActiveTabLevel()) FControl->SetActiveTabLevel(this);
  }
  if (FControl) FControl->CheckFocusedView();
  Changed(true);
}

bool TcxGridLevel::IsShown() const {
  for (const TcxGridLevel* L = this; L; L = L->FParent)
    if (!L->FVisible) return false;
  return true;
}

bool TcxGridLevel::Active() const { return FControl && (IsRoot() || FControl->ActiveTabLevel() == this); }

void TcxGridLevel::SetActive(bool Value) {
  if (!FControl || !IsTop() || Active() == Value) return;
  FControl->SetActiveTabLevel(Value ? this : nullptr);
}

void TcxGridLevel::Changed(bool AHardChange) {
  if (OnChanged) OnChanged(this);
  if (FControl && !FControl->IsDestroying()) {
    if (AHardChange)
      FControl->SizeChanged();
    else
      FControl->LayoutChanged();
  }
}
