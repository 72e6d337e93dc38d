/*
 * Tests component ownership, naming and notification. An owner lists its components, frees them
 * when it is destroyed and tells the others in its list when one joins or leaves. Components under
 * different owners hear of each other only after FreeNotification has linked them. A component
 * made with new and an owner is freed by that owner, which is why many tests have no matching
 * delete. The helper classes record messages, log destruction or free a sibling while the owner is
 * itself being destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Component.h"

namespace {

// Records what it hears and keeps a reference that must be cleared in time.
class TWatcher : public TComponent {
  TRAVEL_CLASS(TWatcher, TComponent)
public:
  using TComponent::TComponent;
  // Does not own its target; Notification sets it back to null when the target goes.
  TComponent* Link = nullptr;
  std::vector<std::pair<TComponent*, TOperation>> Heard;

  void SetLink(TComponent* Value) {
    Link = Value;
    // Needed when the target has another owner, since then no common owner passes the removal on.
    // Null only clears the link and registers nothing.
    if (Value != nullptr) Value->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Heard.emplace_back(AComponent, Operation);
    // Only the address is compared, because the component may already be partly destroyed when
    // this message arrives.
    if (Operation == opRemove && AComponent == Link) Link = nullptr;
  }
};
TRAVEL_IMPLEMENT_CLASS(TWatcher, TComponent)

// Frees a sibling from its destructor, as some containers free their helpers.
class TSiblingKiller : public TComponent {
  TRAVEL_CLASS(TSiblingKiller, TComponent)
public:
  using TComponent::TComponent;
  TComponent* Victim = nullptr;
  // Runs while the owner may still be working through its list, so the owner has to notice that
  // the victim has left it. Deleting a null Victim does nothing.
  ~TSiblingKiller() override { delete Victim; }
};
TRAVEL_IMPLEMENT_CLASS(TSiblingKiller, TComponent)

// Notes when it was destroyed, and in what state.
struct TDeathLog {
  // The two vectors grow together: entry i of both describes the same component.
  std::vector<String> Names;
  std::vector<bool> WasDestroying;
};
class TLogged : public TComponent {
  TRAVEL_CLASS(TLogged, TComponent)
public:
  // Log is set before SetName runs. If the name were refused, the constructor would throw and
  // ~TLogged would not run, so nothing would be logged.
  TLogged(TComponent* AOwner, const String& N, TDeathLog* L) : TComponent(AOwner), Log(L) { SetName(N); }
  explicit TLogged(TComponent* AOwner) : TComponent(AOwner) {}
  ~TLogged() override {
    if (Log != nullptr) {
      // The TComponent part is still whole at this point, so the name and state can be read, and
      // components owned by this one have not been freed yet.
      Log->Names.push_back(Name());
      Log->WasDestroying.push_back(ComponentState().Contains(csDestroying));
    }
  }
  TDeathLog* Log = nullptr;
};
TRAVEL_IMPLEMENT_CLASS(TLogged, TComponent)

TEST(ComponentTest, OwnerListsAndFreesOwnedComponents) {
  TDeathLog log;
  auto* owner = new TComponent(nullptr);
  auto* a = new TLogged(owner, "A", &log);
  auto* b = new TLogged(owner, "B", &log);
  auto* c = new TLogged(a, "C", &log);  // owned by a, destroyed with it
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(c->Owner(), a);
  // A component without an owner has no position, which is shown as -1.
  EXPECT_EQ(owner->ComponentIndex(), -1);
  EXPECT_THROW(owner->Components(2), EListError);
  EXPECT_THROW(owner->Components(-1), EListError);

  delete owner;
  // Last first (a derived destructor runs before its owned components go); every one is
  // in the destroying state before any is freed.
  EXPECT_EQ(log.Names, (std::vector<String>{"B", "A", "C"}));
  EXPECT_EQ(log.WasDestroying, (std::vector<bool>{true, true, true}));
}

TEST(ComponentTest, FreedComponentLeavesItsOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  // The list closes up after the delete, so b moves from index 1 to 0.
  EXPECT_EQ(b->ComponentIndex(), 0);
}

TEST(ComponentTest, ChildThatFreesASiblingIsNotFreedTwice) {
  TDeathLog log;
  auto* owner = new TComponent(nullptr);
  auto* victim = new TLogged(owner, "Victim", &log);
  auto* killer = new TSiblingKiller(owner);
  // The owner's list is Victim, killer, Last and is freed from the end. The killer therefore
  // deletes Victim while it is still waiting at index 0, and the single "Victim" entry in the log
  // shows that the owner does not free it again.
  killer->Victim = victim;
  auto* last = new TLogged(owner, "Last", &log);
  (void)last;
  delete owner;  // Last, then the killer, which frees Victim itself
  EXPECT_EQ(log.Names, (std::vector<String>{"Last", "Victim"}));
}

TEST(ComponentTest, FreeNotificationClearsAReferenceAcrossOwners) {
  // Two separate forms make sure that the message can travel only through the FreeNotification
  // link.
  TComponent form1(nullptr), form2(nullptr);
  auto* watcher = new TWatcher(&form1);
  auto* target = new TComponent(&form2);
  watcher->SetLink(target);
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
  delete target;
  EXPECT_EQ(watcher->Link, nullptr);
  ASSERT_FALSE(watcher->Heard.empty());
  EXPECT_EQ(watcher->Heard.back().second, opRemove);

  // Watching works both ways: the freed watcher is no longer on anyone's list.
  auto* target2 = new TComponent(&form2);
  auto* watcher2 = new TWatcher(&form1);
  watcher2->SetLink(target2);
  delete watcher2;
  delete target2;  // must not touch the freed watcher
}

TEST(ComponentTest, RemoveFreeNotificationStopsTheMessage) {
  TComponent form1(nullptr), form2(nullptr);
  auto* watcher = new TWatcher(&form1);
  auto* target = new TComponent(&form2);
  watcher->SetLink(target);
  target->RemoveFreeNotification(watcher);
  // Drops whatever was heard during set-up, so an empty list after the delete proves that no
  // removal was reported.
  watcher->Heard.clear();
  delete target;
  EXPECT_TRUE(watcher->Heard.empty());
  EXPECT_EQ(watcher->Link, target);  // nobody told it: the caller asked so
}

TEST(ComponentTest, SiblingsHearOfEachOtherThroughTheOwner) {
  TComponent form(nullptr);
  auto* watcher = new TWatcher(&form);
  auto* target = new TComponent(&form);
  ASSERT_FALSE(watcher->Heard.empty());
  // The watcher was in the form's list first, so the form told it about the newcomer without any
  // link being set.
  EXPECT_EQ(watcher->Heard.back(), std::make_pair(target, opInsert));
  watcher->SetLink(target);
  delete target;
  EXPECT_EQ(watcher->Link, nullptr);
}

TEST(ComponentTest, UnownedWatcherIsToldWhenTheOwnerFreesTheTarget) {
  // The watcher has no owner at all, so only its link to the target can bring the message. The
  // target is freed by its form here and not by a direct delete.
  TWatcher watcher(nullptr);
  auto* form = new TComponent(nullptr);
  auto* target = new TComponent(form);
  watcher.SetLink(target);
  delete form;
  EXPECT_EQ(watcher.Link, nullptr);
}

TEST(ComponentTest, NamesAreIdentifiersAndUniqueWithinTheOwner) {
  // A name starts with an ASCII letter or underscore and goes on with letters, digits or
  // underscores. The empty name is valid too and means unnamed.
  struct Case {
    const char* Name;
    bool Valid;
  } cases[] = {{"Button1", true}, {"_x", true},   {"a_b_9", true}, {"", true},
               {"1abc", false},   {"a b", false}, {"a.b", false},  {"按钮", false}};
  for (const auto& c : cases) {
    TComponent comp(nullptr);
    if (c.Valid) {
      EXPECT_NO_THROW(comp.SetName(c.Name)) << c.Name;
      EXPECT_EQ(comp.Name(), c.Name);
    } else {
      try {
        comp.SetName(c.Name);
        // Reached only if SetName returned without raising.
        ADD_FAILURE() << "accepted " << c.Name;
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), String("'") + c.Name + "' is not a valid component name");
      }
    }
  }

  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Edit1");
  try {
    // Names are compared without regard to case, so EDIT1 clashes with Edit1. The message quotes
    // the name as it was asked for.
    b->SetName("EDIT1");
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named EDIT1 already exists");
  }
  // The refused name was not stored, so b is still unnamed.
  EXPECT_EQ(b->Name(), "");
  a->SetName("EDIT1");  // a new spelling of its own name is fine
  EXPECT_EQ(a->Name(), "EDIT1");
  b->SetName("Edit2");
  EXPECT_EQ(owner.FindComponent("edit2"), b);
  EXPECT_EQ(owner.FindComponent("eDiT1"), a);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(owner.FindComponent("Edit3"), nullptr);
  EXPECT_EQ(b->GetNamePath(), "Edit2");

  // Unowned components may share a name; a second owner refuses the duplicate.
  TComponent loose(nullptr);
  loose.SetName("Edit2");
  EXPECT_THROW(owner.InsertComponent(&loose), EComponentError);
  // The duplicate is found before the component is attached, so it still has no owner.
  EXPECT_EQ(loose.Owner(), nullptr);
}

TEST(ComponentTest, InsertComponentMovesBetweenOwners) {
  // Watchers serve as owners here because an owner also receives the insert and remove messages
  // about its own list.
  TWatcher first(nullptr), second(nullptr);
  auto* c = new TComponent(&first);
  c->SetName("Moved");
  // No RemoveComponent call is needed first: inserting takes the component out of its old owner,
  // which hears opRemove.
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 1);
  EXPECT_EQ(first.Heard.back(), std::make_pair(c, opRemove));
  EXPECT_EQ(second.Heard.back(), std::make_pair(c, opInsert));
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  // Nobody owns c after RemoveComponent, so the test has to free it.
  delete c;
}

TEST(ComponentTest, SetComponentIndexReorders) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  auto* c = new TComponent(&owner);
  // The order a, b, c becomes c, a, b. The move to 99 below then gives c, b, a.
  c->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), c);
  EXPECT_EQ(owner.Components(1), a);
  a->SetComponentIndex(99);  // clamped to the end
  EXPECT_EQ(owner.Components(2), a);
  EXPECT_EQ(owner.Components(1), b);
}

TEST(ComponentTest, StatesAndDesigning) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  // The flag is handed down to components already owned, and clearing it below reaches them as
  // well.
  owner.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  auto* late = new TComponent(&owner);  // joins a designing owner
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  owner.SetDesigning(false);
  EXPECT_FALSE(late->ComponentState().Contains(csDesigning));

  child->IncludeState(csLoading);
  child->IncludeState(csReading);
  // Loaded ends only the loading state; csReading was set separately and stays.
  child->Loaded();
  EXPECT_FALSE(child->ComponentState().Contains(csLoading));
  EXPECT_TRUE(child->ComponentState().Contains(csReading));
  EXPECT_TRUE(child->ComponentStyle().Contains(csInheritable));
  child->SetSubComponent(true);
  EXPECT_TRUE(child->ComponentStyle().Contains(csSubComponent));
}

TEST(ComponentTest, ClassDescriptorCreatesWithOwner) {
  TComponent owner(nullptr);
  // The descriptor calls the constructor that takes an owner, so the new watcher is in the list at
  // once.
  auto* w = CreateAs<TWatcher>(TWatcher::StaticClass(), &owner);
  EXPECT_EQ(w->Owner(), &owner);
  // The new component is unnamed, yet searching for an empty name does not find it.
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(owner.Components(0), w);
}

}  // namespace
