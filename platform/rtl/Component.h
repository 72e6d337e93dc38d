// TComponent: named objects that own other components and tell each other when they go.
//
// A component made with an owner is inserted into the owner's list; destroying the owner
// destroys every component it owns. A component that keeps a pointer to another one asks
// for free notification (FreeNotification) and is told with Notification(x, opRemove)
// when x is destroyed, so that it can clear the pointer. Owned components need not ask:
// the owner passes every insertion and removal on to all the components it owns.
//
// Destruction order (~TComponent): the component enters the destroying state (it and all
// the components it owns), the components that asked for free notification are told,
// the owned components are destroyed (last first), and the component leaves its owner.
// By the time ~TComponent runs, the destructors of derived classes have already run, so a
// receiver of opRemove must only compare the pointer it gets, never call into it.
// A derived destructor that fires events may call Destroying() first, so that handlers
// see csDestroying.
//
// Likewise the owner hears of a new component (opInsert) from TComponent's constructor,
// before the derived constructors have run: an owner's Notification can keep the pointer
// but cannot yet tell the component's final class.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"

class TComponent;

using TGetChildProc = std::function<void(TComponent* Child)>;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem, 16>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem, 8>;

// True for a Pascal identifier: a letter or underscore, then letters, digits, underscores.
bool IsValidIdent(const String& Ident);

class TComponent : public TPersistent {
  TRAVEL_CLASS(TComponent, TPersistent)
public:
  // Class descriptors create components with their owner.
  using TCreateArg = TComponent*;

  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() override { return FOwner; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TComponent* Components(int Index) const;
  // Position in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // The owned component with that name, compared case-insensitively; null if none
  // (and for an empty name).
  TComponent* FindComponent(const String& AName) const;
  // Destroys every owned component, last first.
  void DestroyComponents();

  const String& Name() const { return FName; }
  // Raises EComponentError "'%s' is not a valid component name" for a name that is not an
  // identifier, and "A component named %s already exists" for a name that another
  // component of the same owner has. An empty name is allowed.
  virtual void SetName(const String& NewName);

  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  const TComponentState& ComponentState() const { return FComponentState; }
  const TComponentStyle& ComponentStyle() const { return FComponentStyle; }
  // The file readers and writers and the designer set the loading, reading, writing,
  // ancestor and inline flags; the original let its streaming classes reach the field.
  void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
  void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

  // Called once a reader has set every property: leaves the loading state.
  virtual void Loaded();
  // Puts this component (and, with SetChildren, everything it owns) into design state.
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetAncestor(bool Value);
  void SetInline(bool Value);
  void SetSubComponent(bool Value);
  // A reader calls Updating before it reads a stream into a component that already exists
  // (the root it was given, or a component it found by name) and Updated once that
  // component's part of the stream is read, also when reading failed. They only set and
  // clear the updating state here; components that must hold changes back until the whole
  // part is read override them and call the inherited ones.
  virtual void Updating() { FComponentState.Include(csUpdating); }
  virtual void Updated() { FComponentState.Exclude(csUpdating); }
  // Enters the destroying state, with everything it owns. Safe to call more than once.
  void Destroying();

  // AComponent is told (Notification(this, opRemove)) when this component is destroyed,
  // and this one is told when AComponent is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // The component's name (empty for an unnamed one).
  String GetNamePath() override;
  // The visual parent (a control's container, a report object's parent); null here.
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  // Sets the visual parent; a component reader calls it for each child it reads (nothing
  // here).
  virtual void SetParentComponent(TComponent* Value) { (void)Value; }
  // Calls Proc for each child that a writer stores under this component; none here,
  // containers (forms, report objects) override.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);

protected:
  // Told when AComponent is inserted into or removed from the owner, or when a component
  // this one asked to watch is destroyed. Overrides call the inherited one.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Raises when NewName may not be used for AComponent (owned by this component).
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  // Raises when this component may not be owned by AComponent.
  virtual void ValidateContainer(TComponent* AComponent);
  // Sets the name without checks.
  virtual void ChangeName(const String& NewName) { FName = NewName; }
  // Lets a component refuse an owner's insertion.
  virtual void ValidateInsert(TComponent* AComponent) { (void)AComponent; }

  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  String FName;
  int FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};
