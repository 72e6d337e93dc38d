/*
 * Maintains the ownership tree of components, the names within it, and the two-sided links by
 * which one component learns that another is going. Insertion checks container and name first,
 * then lists the component, passes on the design state and announces it; removal announces first
 * and unlinks afterwards. Notifications travel down through the owned components, while rename
 * checks travel up from designing components to their owners. Destruction runs through all of this
 * in a fixed order.
 */
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"

namespace {
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsAlphaNumeric(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }

// Components mostly leave last-first (DestroyComponents, containers freeing their
// children), so the search starts at the end.
void EraseOne(std::vector<TComponent*>& list, TComponent* item) {
  auto it = std::find(list.rbegin(), list.rend(), item);
  // base() of a reverse iterator points one past its element, so the iterator is advanced first to
  // erase the element that was found.
  if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

// Only ASCII letters and digits count: _a1 passes, while 1a, a-b and the empty string fail.
bool IsValidIdent(const String& Ident) {
  if (Ident.empty() || !IsAlpha(Ident[0])) return false;
  return std::all_of(Ident.begin() + 1, Ident.end(), IsAlphaNumeric);
}

TRAVEL_IMPLEMENT_CLASS(TComponent, TPersistent)

// Writers put the name first by themselves, so it is not stored as a property.
TRAVEL_PUBLISHED(TComponent) {
  P.Property("Name", &TComponent::Name, &TComponent::SetName).Type(TypeInfoTComponentName()).Stored(false);
  P.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Comes first so that everyone told below sees csDestroying on this component and on all it
  // owns.
  Destroying();
  // Each watcher is taken off both lists before it is told, so a watcher that does not
  // call the inherited Notification cannot be told twice or left pointing here.
  while (!FFreeNotifies.empty()) {
    TComponent* watcher = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    EraseOne(watcher->FFreeNotifies, this);
    watcher->Notification(this, opRemove);
  }
  DestroyComponents();
  // DestroyComponents has already cleared FOwner for the components it frees, so this serves one
  // that is freed on its own; its siblings hear opRemove through this call.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  int current = ComponentIndex();
  if (current < 0) return;
  auto& list = FOwner->FComponents;
  // Positions out of range go to the nearest end: with 3 components, 9 becomes 2 and -1 becomes 0.
  // The list holds at least this component, so the upper bound is not below 0.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  // The container and name checks run before any list changes, so a refusal leaves the component
  // with its old owner.
  AComponent->ValidateContainer(this);
  // Unlike the original, a name that is already taken is refused on insertion too, so
  // FindComponent can never see two components of one name.
  if (!AComponent->FName.empty()) {
    TComponent* other = FindComponent(AComponent->FName);
    if (other != nullptr && other != AComponent)
      throw EComponentError("A component named " + AComponent->FName + " already exists");
  }
  // The component is not owned here yet, so ValidateRename skips its own duplicate test, which is
  // why the search above is needed. This call gives overrides, and the owners above a designing
  // component, their say.
  ValidateRename(AComponent, String(), AComponent->FName);
  // A component has one owner: moving it takes it from the old one first.
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  // Sent after listing, so the new component receives its own opInsert as well.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, String());
  // Sent while the component is still listed, so receivers can still find it by name or index, and
  // it hears of its own removal too.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  EraseOne(FComponents, AComponent);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::DestroyComponents() {
  // A destructor may free siblings; they leave the list themselves, so always take the
  // current last one.
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // A component marked csFreeNotification leaves with a full opRemove broadcast, so that
    // siblings holding a pointer to it can clear it. The others are only unlinked, which spares a
    // walk through the tree for each one.
    if (instance->FComponentState.Contains(csFreeNotification) ||
        (FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline)))
      RemoveComponent(instance);
    else
      Remove(instance);
    delete instance;
  }
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  // Without an owner there are no siblings to clash with, so null is passed and the duplicate test
  // is skipped.
  if (FOwner != nullptr)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // A change of letter case only, such as Edit1 to EDIT1, needs no search, as names are compared
  // without case. An empty NewName passes because FindComponent finds nothing for it.
  if (AComponent != nullptr && !SameText(CurName, NewName) && AComponent->FOwner == this) {
    TComponent* other = FindComponent(NewName);
    if (other != nullptr && other != AComponent)
      throw EComponentError("A component named " + NewName + " already exists");
  }
  if (FComponentState.Contains(csDesigning) && FOwner != nullptr)
    FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetAncestor(bool Value) {
  if (Value)
    FComponentState.Include(csAncestor);
  else
    FComponentState.Exclude(csAncestor);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetInline(bool Value) {
  if (Value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::SetSubComponent(bool Value) {
  if (Value)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Destroying() {
  // Lets a derived destructor and ~TComponent both call this without walking the owned components
  // twice.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // Components of one owner hear of each other through the owner already.
  if (FOwner == nullptr || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      // Links the other side too, so whichever goes first tells the other. The mutual calls end
      // because each side is listed before it calls: A lists B, B lists A, and A then finds B
      // already there.
      AComponent->FreeNotification(this);
    }
  }
  // Set even when no link was stored: for components of one owner, this flag is what makes
  // DestroyComponents broadcast the removal.
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) { EraseOne(FFreeNotifies, AComponent); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // A removal from an owner arrives here as well as a destruction, so a component that merely
  // moves loses its link with the receiver and must be watched anew.
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // A receiver may free owned components; walk down and stay inside the list.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) {
      // The receiver shrank the list to i or fewer, so the walk resumes at the new end: with i = 4
      // and 2 left, i becomes 2 and the loop's decrement makes it 1. An empty list ends the loop.
      i = ComponentCount();
      continue;
    }
    FComponents[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
  }
}

String TComponent::GetNamePath() { return FName; }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Proc;
  (void)Root;
}
