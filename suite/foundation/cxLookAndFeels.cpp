/*
 * Resolves an object's look and feel kind and native style through a chain of masters ending at
 * one shared root, built on first request. A value assigned on the object wins; otherwise its
 * master's effective value applies. Changes travel the other way: setters compare old and new
 * effective values, Changed refreshes the cached pair, and listeners pass on what they don't
 * override. Controllers expose the root's values, and system colour changes enter through palette
 * notifiers.
 */
#include "suite/foundation/cxLookAndFeels.h"

#include <algorithm>

#include "platform/gfx/SysColorChange.h"
#include "suite/foundation/cxTypeInfo.h"

TRAVEL_IMPLEMENT_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxLookAndFeelController, TComponent)

// Kind and NativeStyle read the effective values and are written only when assigned here.
TRAVEL_PUBLISHED(TcxLookAndFeel) {
  using L = TcxLookAndFeel;
  P.Property("AssignedValues", &L::AssignedValues, &L::SetAssignedValues).Default(TcxLookAndFeelValues{});
  P.Property("Kind", &L::Kind, &L::SetKind).Stored([](const L& A) { return A.AssignedValues().Contains(lfvKind); });
  P.Property("NativeStyle", &L::NativeStyle, &L::SetNativeStyle).Stored([](const L& A) {
    return A.AssignedValues().Contains(lfvNativeStyle);
  });
}

// The root look and feel's values, for the whole application.
TRAVEL_PUBLISHED(TcxLookAndFeelController) {
  P.Property("Kind", &TcxLookAndFeelController::Kind, &TcxLookAndFeelController::SetKind);
  P.Property("NativeStyle", &TcxLookAndFeelController::NativeStyle, &TcxLookAndFeelController::SetNativeStyle);
}

namespace {

struct TPaletteLists {
  std::vector<TcxSystemPaletteChangedNotifier*> Primary, Normal;
  // The system colours changing reach every notifier, the primary ones first.
  TPaletteLists() { AddSysColorChangeListener([] { cxSystemColorsChanged(); }); }
};
TPaletteLists& PaletteLists() {
  static TPaletteLists L;
  return L;
}

TcxLookAndFeel* GRoot = nullptr;
// Stays true after the root is destroyed, so RootLookAndFeel then returns null and doesn't build a
// second root.
bool GRootMade = false;
int GRootControllerCount = 0;

}  // namespace

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  (AIsPrimary ? PaletteLists().Primary : PaletteLists().Normal).push_back(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  auto& L = FIsPrimary ? PaletteLists().Primary : PaletteLists().Normal;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

void TcxSystemPaletteChangedNotifier::SystemPaletteChanged() {
  if (OnSystemColorsChanged) OnSystemColorsChanged(nullptr);
}

void cxSystemColorsChanged() {
  for (auto* List : {&PaletteLists().Primary, &PaletteLists().Normal}) {
    // Handlers may create or destroy notifiers, so the loop runs over a copy and looks each entry
    // up in the live list before calling it. One destroyed by an earlier handler is skipped.
    auto Copy = *List;
    for (auto* N : Copy)
      if (std::find(List->begin(), List->end(), N) != List->end()) N->SystemPaletteChanged();
  }
}

TcxLookAndFeel* TcxLookAndFeel::RootLookAndFeel() {
  if (!GRootMade) {
    GRootMade = true;
    // Lives for the process: controls may still refer to it while static objects go.
    auto* Root = new TcxLookAndFeel(nullptr);
    // Set before AfterConstruction so that it returns at once: the root has no master to register
    // with.
    Root->FIsRoot = true;
    Root->AfterConstruction();
    GRoot = Root;
  }
  return GRoot;
}

int RootControllerCount() { return GRootControllerCount; }

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  FNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
  FNotifier->OnSystemColorsChanged = [this](TObject*) { NativeStyleChanged(); };
}

void TcxLookAndFeel::AfterConstruction() {
  if (FIsRoot) return;
  if (TcxLookAndFeel* Root = RootLookAndFeel()) {
    Root->AddChangeListener(this);
    RefreshCurrent();
  }
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Goes first so that a colour change can't call into a partly destroyed object.
  FNotifier.reset();
  FIsDestroying = true;
  // A dependent look and feel answers by detaching, which calls RemoveChangeListener here.
  // FIsDestroying keeps that from erasing entries, and the list is cleared afterwards.
  auto Copy = FListeners;
  for (auto* L : Copy) L->MasterDestroying(this);
  FIsDestroying = false;
  FListeners.clear();
  if (TcxLookAndFeel* M = GetEffectiveMaster()) M->RemoveChangeListener(this);
  if (FIsRoot) GRoot = nullptr;
}

TcxLookAndFeel* TcxLookAndFeel::GetEffectiveMaster() const {
  if (FIsRoot) return nullptr;
  return FMasterLookAndFeel != nullptr ? FMasterLookAndFeel : GRoot;
}

// With Kind unassigned here and lfFlat assigned on the master, the result is lfFlat; with no
// master at all it is lfUltraFlat.
TcxLookAndFeelKind TcxLookAndFeel::InternalGetKind() const {
  if (FAssignedValues.Contains(lfvKind)) return FKind;
  TcxLookAndFeel* M = GetEffectiveMaster();
  return M != nullptr ? M->Kind() : lfUltraFlat;
}

bool TcxLookAndFeel::InternalGetNativeStyle() const {
  if (FAssignedValues.Contains(lfvNativeStyle)) return FNativeStyle;
  TcxLookAndFeel* M = GetEffectiveMaster();
  return M != nullptr && M->NativeStyle();
}

void TcxLookAndFeel::RefreshCurrent() {
  FCurrentKind = InternalGetKind();
  FCurrentNativeStyle = InternalGetNativeStyle();
}

void TcxLookAndFeel::SaveState() {
  // Copies the cached values, which keep the old state until Changed runs. The second save made
  // when Assign calls SetMasterLookAndFeel therefore records the same values.
  FPrevKind = FCurrentKind;
  FPrevNativeStyle = FCurrentNativeStyle;
}

void TcxLookAndFeel::CheckStateChanges() {
  TcxLookAndFeelValues V;
  if (InternalGetKind() != FPrevKind) V.Include(lfvKind);
  if (InternalGetNativeStyle() != FPrevNativeStyle) V.Include(lfvNativeStyle);
  Changed(V);
}

void TcxLookAndFeel::Changed(TcxLookAndFeelValues V) {
  if (V == TcxLookAndFeelValues{} || FIsDestroying) return;
  // Comes before the listeners, since a dependent look and feel recomputes its own values from
  // this one's while handling the call.
  RefreshCurrent();
  for (size_t I = 0; I < FListeners.size();) {
    const size_t Count = FListeners.size();
    FListeners[I]->MasterChanged(this, V);
    // A listener that removed itself must not make the next one be skipped.
    if (FListeners.size() == Count) ++I;
  }
  if (OnChanged) OnChanged(this, V);
}

// Assigning the value already in effect sends no notification but still pins it: after
// SetKind(lfFlat) on an object that inherits lfFlat, a later change of the master's kind no longer
// affects it.
void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TcxLookAndFeelKind Prev = FCurrentKind;
  FAssignedValues.Include(lfvKind);
  FKind = Value;
  if (InternalGetKind() != Prev) Changed({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const bool Prev = FCurrentNativeStyle;
  FAssignedValues.Include(lfvNativeStyle);
  FNativeStyle = Value;
  if (InternalGetNativeStyle() != Prev) Changed({lfvNativeStyle});
}

// Dropping a flag keeps the stored field but lets the master's value through. With FKind lfFlat
// and a master at lfStandard, removing lfvKind reports a change to lfStandard; restoring the flag
// brings lfFlat back.
void TcxLookAndFeel::SetAssignedValues(const TcxLookAndFeelValues& Value) {
  if (Value == FAssignedValues) return;
  SaveState();
  FAssignedValues = Value;
  CheckStateChanges();
}

void TcxLookAndFeel::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxLookAndFeel*>(Source);
  if (S == nullptr) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  SaveState();
  FKind = S->FKind;
  FNativeStyle = S->FNativeStyle;
  FAssignedValues = S->FAssignedValues;
  // Takes the source's effective master, not the source itself. A root source yields null, which
  // falls back to the root.
  SetMasterLookAndFeel(S->GetEffectiveMaster());
  CheckStateChanges();
}

void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* Value) {
  if (FIsRoot || Value == this || Value == GetEffectiveMaster()) return;
  SaveState();
  if (TcxLookAndFeel* M = GetEffectiveMaster()) M->RemoveChangeListener(this);
  FMasterLookAndFeel = Value;
  if (TcxLookAndFeel* M = GetEffectiveMaster()) M->AddChangeListener(this);
  CheckStateChanges();
}

void TcxLookAndFeel::AddChangeListener(IcxLookAndFeelChangeListener* AListener) {
  if (AListener == nullptr) return;
  const bool IsController = dynamic_cast<TcxLookAndFeelController*>(AListener->GetListenerObject()) != nullptr;
  if (IsController && !FIsRoot) return;
  // A repeated add is ignored, which keeps the controller count in step with the list.
  if (std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  FListeners.push_back(AListener);
  if (IsController) ++GRootControllerCount;
}

void TcxLookAndFeel::RemoveChangeListener(IcxLookAndFeelChangeListener* AListener) {
  auto It = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (It == FListeners.end()) return;
  if (!FIsDestroying) FListeners.erase(It);
  const bool IsController = dynamic_cast<TcxLookAndFeelController*>(AListener->GetListenerObject()) != nullptr;
  // Two controllers take the count from 2 to 1 to 0 as they leave, and the last one triggers Reset
  // on the root.
  if (IsController && FIsRoot && --GRootControllerCount == 0) Reset();
}

// Filters out what this object overrides. If both values changed above and only Kind is assigned
// here, lfvNativeStyle is passed on; if both are assigned, the empty set makes Changed stop there.
void TcxLookAndFeel::MasterChanged(TcxLookAndFeel*, const TcxLookAndFeelValues& AChangedValues) {
  TcxLookAndFeelValues V = AChangedValues;
  if (FAssignedValues.Contains(lfvKind)) V.Exclude(lfvKind);
  if (FAssignedValues.Contains(lfvNativeStyle)) V.Exclude(lfvNativeStyle);
  Changed(V);
}

// Null sends this object back to following the root.
void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { SetMasterLookAndFeel(nullptr); }

// Reports native style even when its value is the same, because the system colours changed. Each
// object has its own notifier, so one that overrides NativeStyle, and filters out its master's
// report, still reacts.
void TcxLookAndFeel::NativeStyleChanged() { Changed({lfvNativeStyle}); }

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainterClassForThemes(TdxThemeClasses AThemeClasses) const {
  // Native style wins over Kind only while visual styles are available for the requested classes;
  // otherwise Kind decides.
  if (NativeStyle() && AreVisualStylesAvailable(AThemeClasses)) return TcxWinXPLookAndFeelPainter::Class();
  switch (Kind()) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Class();
    case lfStandard: return TcxStandardLookAndFeelPainter::Class();
    default: return TcxUltraFlatLookAndFeelPainter::Class();
  }
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainterClass() const { return GetPainterClassForThemes(0); }

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  TcxLookAndFeel::RootLookAndFeel()->AddChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  if (TcxLookAndFeel* Root = GRoot) Root->RemoveChangeListener(this);
}

// Reading doesn't create the root and falls back to the defaults of an object without a master;
// writing does create it.
TcxLookAndFeelKind TcxLookAndFeelController::Kind() const { return GRoot ? GRoot->Kind() : lfUltraFlat; }
void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) { TcxLookAndFeel::RootLookAndFeel()->SetKind(Value); }
bool TcxLookAndFeelController::NativeStyle() const { return GRoot && GRoot->NativeStyle(); }
void TcxLookAndFeelController::SetNativeStyle(bool Value) { TcxLookAndFeel::RootLookAndFeel()->SetNativeStyle(Value); }
