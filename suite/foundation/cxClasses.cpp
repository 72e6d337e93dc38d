/*
 * Keeps small registries and helpers that other code builds on. One class list stays ordered by
 * inheritance, so a search from its end meets the most specific ancestor first and Register relies
 * on what Find leaves behind on failure. A second list keeps registration order. The width
 * distributor shares a total in repeated passes, pinning items at their minimum until a pass
 * changes nothing. The component base holds three links to other components and clears them
 * through free notifications, and the text loader asks a replacement list before the string table.
 */
#include "suite/foundation/cxClasses.h"

#include <algorithm>
#include <iterator>

#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"

TRAVEL_IMPLEMENT_CLASS(TcxInterfacedPersistent, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxRegisteredClassList, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxRegisteredClasses, TObject)

void TcxObjectList::Clear() {
  // Each slot is reset in place before the vector shrinks, so a destructor that reads this list
  // still finds the old count, with null in the slots already freed.
  for (auto& Item : FItems) Item.reset();
  FItems.clear();
}

// On failure AIndex ends at the first registered descendant of AItemClass, or keeps the caller's
// value when there is none. Register passes -1 in to tell the two apart.
bool TcxRegisteredClassList::Find(TClass AItemClass, int& AIndex) {
  for (int I = Count() - 1; I >= 0; --I) {
    TClass C = FItems[size_t(I)].ItemClass;
    if (AItemClass->InheritsFrom(C)) {
      AIndex = I;
      return true;
    }
    if (C->InheritsFrom(AItemClass)) AIndex = I;
  }
  return false;
}

void TcxRegisteredClassList::Register(TClass AItemClass, const void* ARegisteredClass) {
  int P = -1;
  TcxRegisteredClassListItemData Item{AItemClass, ARegisteredClass};
  // With A and its descendant C registered, adding B between them finds A at 0 and inserts at 1,
  // giving A, B, C. Without a registered ancestor, the new class goes in front of its first
  // descendant, or at the end when it is related to nothing.
  if (Find(AItemClass, P))
    FItems.insert(FItems.begin() + P + 1, Item);
  else if (P == -1)
    FItems.push_back(Item);
  else
    FItems.insert(FItems.begin() + P, Item);
}

void TcxRegisteredClassList::Unregister(TClass AItemClass, const void* ARegisteredClass) {
  // Walking backwards lets erase shift entries that were already checked.
  for (int I = Count() - 1; I >= 0; --I)
    if (FItems[size_t(I)].ItemClass == AItemClass && FItems[size_t(I)].RegisteredClass == ARegisteredClass)
      FItems.erase(FItems.begin() + I);
}

const void* TcxRegisteredClassList::FindValue(TClass AItemClass) {
  int P = -1;
  return Find(AItemClass, P) ? FItems[size_t(P)].RegisteredClass : nullptr;
}

void TcxRegisteredClasses::Register(TClass AClass, const String& ADescription) {
  if (IndexOfClass(AClass) >= 0) return;
  FItems.emplace_back(AClass, ADescription);
  if (FRegisterClasses) RegisterClass(AClass);
}

void TcxRegisteredClasses::Unregister(TClass AClass) {
  int I = IndexOfClass(AClass);
  if (I >= 0) FItems.erase(FItems.begin() + I);
}

int TcxRegisteredClasses::IndexOfClass(TClass AClass) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].first == AClass) return int(I);
  return -1;
}

TClass TcxRegisteredClasses::FindByClassName(const String& AClassName) const {
  for (auto& Item : FItems)
    if (AClassName == Item.first->Name) return Item.first;
  return nullptr;
}

TcxAutoWidthItem* TcxAutoWidthObject::AppendItem() {
  FItems.push_back(std::make_unique<TcxAutoWidthItem>());
  return FItems.back().get();
}

int TcxAutoWidthObject::PreferredWidthSum() const {
  int Sum = 0;
  for (auto& Item : FItems) Sum += Item->PreferredWidth;
  return Sum;
}

// Items must come in with ComputedWidth -1, because other values count as decided. Take a total of
// 100, preferred widths 50, 50, 100 and a minimum of 40 on the first: its share of 25 is pinned to
// 40, and the remaining 60 is split 20 and 40.
void TcxAutoWidthObject::Calculate() {
  int A = TotalWidth;
  int W = PreferredWidthSum();
  for (auto& Item : FItems)
    if (Item->KeepWidth) {
      Item->ComputedWidth = Item->PreferredWidth;
      A -= Item->PreferredWidth;
      W -= Item->PreferredWidth;
    }
  bool LastPass = false;
  bool Changed;
  do {
    // The first pass runs even when no preferred width is left to share: every share is then 0,
    // so the undecided items still end at their minimum instead of staying undecided.
    const int A0 = A, W0 = W;
    int Acc = 0;
    Changed = false;
    for (auto& Item : FItems) {
      if (Item->ComputedWidth != -1) continue;
      // Shares are differences of rounded running sums, so rounding errors cannot pile up: 100
      // over three equal items gives 33, 34, 33.
      int S = MulDiv(Acc + Item->PreferredWidth, A0, W0) - MulDiv(Acc, A0, W0);
      if (LastPass)
        Item->ComputedWidth = S;
      else if (Item->MinimumWidth >= S) {
        Item->ComputedWidth = Item->MinimumWidth;
        A -= Item->MinimumWidth;
        W -= Item->PreferredWidth;
        Changed = true;
      }
      Acc += Item->PreferredWidth;
    }
    // A pass that pins nothing arms one last pass, which writes the shares and then ends the loop.
    if (!Changed) LastPass = !LastPass;
  } while (W != 0 && (Changed || LastPass));
}

TRAVEL_IMPLEMENT_CLASS(TcxComponent, TComponent)

// Form files record the components on other forms or data modules this one depends on, so
// that loading resolves them.
TRAVEL_PUBLISHED(TcxComponent) {
  static const char* const Names[] = {"FakeComponentLink1", "FakeComponentLink2", "FakeComponentLink3"};
  for (int I = 0; I < TcxComponent::GetFakeComponentLinkCount(); ++I)
    P.Property(
        Names[I], [I](const TcxComponent& C) { return C.FakeComponentLink(I); },
        [I](TcxComponent& C, TComponent* V) { C.SetFakeComponentLink(I, V); });
}

void TcxComponent::BeforeDestruction() {
  if (!ComponentState().Contains(csDestroying)) Destroying();
  TComponent::BeforeDestruction();
}

void TcxComponent::Loaded() {
  TComponent::Loaded();
  UpdateFakeLinks();
}

void TcxComponent::UpdateFakeLinks() {
  const TComponentState& S = ComponentState();
  if (!S.Contains(csDesigning) || S.Contains(csDestroying) || Owner() == nullptr) return;
  std::vector<TComponent*> List;
  GetFakeComponentLinks(List);
  // Slots beyond the collected list are set to null, and list entries beyond the third are
  // ignored.
  for (int I = 0; I < GetFakeComponentLinkCount(); ++I)
    SetFakeComponentLink(I, I < int(List.size()) ? List[size_t(I)] : nullptr);
}

void TcxComponent::SetFakeComponentLink(int Index, TComponent* Value) {
  TComponent* Old = FFakeLinks[Index];
  if (Old == Value) return;
  FFakeLinks[Index] = Value;
  // One component may fill several slots, so its notification is dropped when the last slot lets
  // go of it.
  if (Old != nullptr && std::find(std::begin(FFakeLinks), std::end(FFakeLinks), Old) == std::end(FFakeLinks))
    Old->RemoveFreeNotification(this);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TcxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  for (TComponent*& Link : FFakeLinks)
    if (Link == AComponent) Link = nullptr;
}

std::unique_ptr<TStringList> cxLocalizerStrings;

String cxLoadResourceString(PResStringRec AResString) {
  if (cxLocalizerStrings) {
    const int Index = cxLocalizerStrings->IndexOfObject(ResStringObject(AResString));
    if (Index >= 0) return cxLocalizerStrings->Strings(Index);
  }
  return LoadResString(AResString);
}
