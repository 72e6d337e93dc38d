/*
 * Ties user interface clients to shared commands: a property change on an action goes out through
 * its links to the clients, and a shortcut or an idle pass comes in and ends in a handler. Running
 * a command tries the action list's handler, then the action's own, then the controls of the
 * active form and the main form, stopping at the first that takes it. Actions, links and lists
 * refer to one another by bare pointers, and their destructors and setters keep both sides in
 * step. Handlers may destroy what is being walked, so the loops run on copies and check that an
 * entry is still there before using it.
 */
#include "platform/ui/ActnList.h"

#include <algorithm>

#include "platform/gfx/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Forms.h"

TRAVEL_IMPLEMENT_CLASS(TBasicActionLink, TObject)
TRAVEL_IMPLEMENT_CLASS(TActionLink, TBasicActionLink)
TRAVEL_IMPLEMENT_CLASS(TControlActionLink, TActionLink)
TRAVEL_IMPLEMENT_CLASS(TWinControlActionLink, TControlActionLink)
TRAVEL_IMPLEMENT_CLASS(TBasicAction, TComponent)
TRAVEL_IMPLEMENT_CLASS(TContainedAction, TBasicAction)
TRAVEL_IMPLEMENT_CLASS(TCustomAction, TContainedAction)
TRAVEL_IMPLEMENT_CLASS(TAction, TCustomAction)
TRAVEL_IMPLEMENT_CLASS(TCustomActionList, TComponent)
TRAVEL_IMPLEMENT_CLASS(TActionList, TCustomActionList)

TRAVEL_PUBLISHED(TAction) {
  // Each Default repeats the field's initialiser in the class, such as -1 for ImageIndex and true
  // for Enabled, so a change to one needs the other.
  P.Property("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(false);
  P.Property("Caption", &TAction::Caption, &TAction::SetCaption);
  P.Property("Category", &TAction::Category, &TAction::SetCategory);
  P.Property("Checked", &TAction::Checked, &TAction::SetChecked).Default(false);
  P.Property("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
  P.Property("GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
  P.Property("Hint", &TAction::Hint, &TAction::SetHint);
  P.Property("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  P.Property("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
  P.Property("Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
  P.Property("OnExecute", &TAction::OnExecute);
  P.Property("OnUpdate", &TAction::OnUpdate);
}

namespace {
// Every action list alive, for the idle update.
std::vector<TCustomActionList*>& ActionLists() {
  // Built on first call, so a list constructed during static initialisation still finds it ready.
  // The list's constructor and destructor add and remove the entries.
  static std::vector<TCustomActionList*> lists;
  return lists;
}
}  // namespace

// TBasicActionLink

TBasicActionLink::~TBasicActionLink() {
  // The action holds a bare pointer to this link; left in FClients, the next Change would call
  // through a destroyed object.
  if (FAction != nullptr) {
    auto& c = FAction->FClients;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
}

// Leaves the old action before joining the new one, so a link sits in one client list at most.
// Unlinking with null does not call FChanged; only a new action does.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction != nullptr) {
    auto& c = FAction->FClients;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  FAction = Value;
  if (FAction != nullptr) FAction->FClients.push_back(this);
  if (FChanged && FAction != nullptr) FChanged(FAction);
}

// TActionLink

bool TActionLink::IsCaptionLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }

bool TActionLink::IsCheckedLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }

// The handler passes null on as well, when the action is destroyed. AssignClient waits for
// AfterConstruction because a virtual call made in this constructor would not reach a derived
// link's override.
TControlActionLink::TControlActionLink(TControl* AClient)
    : TActionLink([AClient](TBasicAction* A) { AClient->ActionLinkChanged(A); }), FClient(AClient) {}

// TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // The clients keep their last state and lose the link (a client may drop its link as it
  // hears of this: the call runs on a copy of its handler).
  auto clients = FClients;
  // Emptied before the calls, and each link's FAction is nulled before its handler runs, so a link
  // dropped or reset from inside the handler no longer touches this action.
  FClients.clear();
  for (TBasicActionLink* link : clients) {
    link->FAction = nullptr;
    if (TBasicActionLink::TChangedEvent changed = link->FChanged) changed(nullptr);
  }
}

bool TBasicAction::Execute() {
  // True means that a handler was assigned, whatever it did; for a contained action this is enough
  // to keep the command from the forms' controls.
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// By default every target is refused, so OfferActionTarget never reaches the two empty methods
// below unless a derived action accepts one.
bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

// A client's handler may destroy or relink another link, so a link that has left FClients since
// the copy was taken is skipped.
void TBasicAction::Change() {
  auto clients = FClients;
  for (TBasicActionLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end() && link->FChanged) link->FChanged(this);
}

// TContainedAction

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList != nullptr) {
    auto& a = FActionList->FActions;
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
  }
  // The action joins at the end, so its Index is the highest; removing one moves those after it
  // down by one.
  FActionList = Value;
  if (FActionList != nullptr) FActionList->FActions.push_back(this);
}

int TContainedAction::Index() const {
  if (FActionList == nullptr) return -1;
  auto& a = FActionList->FActions;
  auto it = std::find(a.begin(), a.end(), this);
  return it == a.end() ? -1 : static_cast<int>(it - a.begin());
}

bool TContainedAction::Execute() {
  bool handled = false;
  if (FActionList != nullptr && FActionList->OnExecute) FActionList->OnExecute(this, handled);
  // The order rests on short-circuiting: once the list's handler sets handled, the action's own
  // OnExecute is not called and no control is asked.
  return handled || TBasicAction::Execute() || DispatchAction(this, true);
}

bool TContainedAction::Update() {
  bool handled = false;
  if (FActionList != nullptr && FActionList->OnUpdate) FActionList->OnUpdate(this, handled);
  return handled || TBasicAction::Update() || DispatchAction(this, false);
}

// TCustomAction

void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  // The links that follow the checked state hear of it while the action still holds the old.
  const std::vector<TBasicActionLink*> clients = Clients();
  for (TBasicActionLink* link : clients)
    if (std::find(Clients().begin(), Clients().end(), link) != Clients().end())
      if (auto* l = dynamic_cast<TActionLink*>(link)) l->SetChecked(Value);
  // Set before the others are cleared. With A checked in group 2, checking B stores B's state,
  // then calls A.SetChecked(false), which skips the group loop because its value is false, so the
  // recursion ends there. Unchecking B later leaves the group with none checked.
  FChecked = Value;
  if (Value && FGroupIndex > 0 && ActionList() != nullptr)
    for (int i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
          other != nullptr && other != this && other->FGroupIndex == FGroupIndex)
        other->SetChecked(false);
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked && Value > 0) {
    // SetChecked returns at once for an unchanged value, so the flag is dropped first to make it
    // run and uncheck the new group's other actions.
    FChecked = false;
    SetChecked(true);
  }
  Change();
}

bool TCustomAction::Execute() {
  TObjectRef self = this;
  Update();
  // OnUpdate may destroy the action or disable it, so both are tested only after Update.
  if (!self.Alive() || !FEnabled) return false;
  // Group 0 toggles: checked gives false, unchecked gives true. In group 3 the result is true
  // either way, so executing a checked action again leaves it checked.
  if (FAutoCheck) SetChecked(!FChecked || FGroupIndex > 0);
  return TContainedAction::Execute();
}

// TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) { ActionLists().push_back(this); }

// Leaves the registry first, then detaches the actions without destroying them. Each
// SetActionList(nullptr) erases its action from FActions, which is what ends the loop.
TCustomActionList::~TCustomActionList() {
  auto& lists = ActionLists();
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  while (!FActions.empty()) FActions.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) TList::Error(Index);
  return FActions[static_cast<std::size_t>(Index)];
}

void TCustomActionList::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  if (FImages != nullptr) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // The image list is not owned; this request brings the opRemove notice that clears FImages in
  // Notification.
  if (FImages != nullptr) FImages->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// The result tells whether the target was accepted, not how the work on it went.
bool OfferActionTarget(TBasicAction* Action, TObject* Target, bool AExecute) {
  if (Target == nullptr || !Action->HandlesTarget(Target)) return false;
  if (AExecute)
    Action->ExecuteTarget(Target);
  else
    Action->UpdateTarget(Target);
  return true;
}

namespace {
bool OfferAction(TControl* Control, TBasicAction* Action, bool AExecute) {
  return Control != nullptr && (AExecute ? Control->ExecuteAction(Action) : Control->UpdateAction(Action));
}

// Depth first: a control is asked before its own children, and a container that is not showing
// cuts off its whole branch.
bool OfferToClients(TWinControl* Container, TBasicAction* Action, bool AExecute) {
  if (!Container->Showing()) return false;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* control = Container->Controls(i);
    if (control->Visible() && OfferAction(control, Action, AExecute)) return true;
    if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && OfferToClients(win, Action, AExecute))
      return true;
  }
  return false;
}

bool OfferToForm(TCustomForm* Form, TBasicAction* Action, bool AExecute) {
  if (Form == nullptr || Form->ComponentState().Contains(csDesigning)) return false;
  // The active control and any others that refuse may be asked again in the walk over the clients.
  return OfferAction(Form->ActiveControl(), Action, AExecute) || OfferAction(Form, Action, AExecute) ||
         OfferToClients(Form, Action, AExecute);
}
}  // namespace

bool DispatchAction(TBasicAction* Action, bool AExecute) {
  TCustomForm* form = Screen != nullptr ? Screen->ActiveCustomForm() : nullptr;
  TCustomForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
  TObjectRef ref = Action;
  if (OfferToForm(form, Action, AExecute)) return true;
  // The first offer may have destroyed the action, hence the check. When the active form is the
  // main form it is not asked twice; with no active form the main form still gets its turn.
  return ref.Alive() && mainForm != form && OfferToForm(mainForm, Action, AExecute);
}

TShortCut ShortCutFromMessage(const TMessage& Message) {
  TShiftState shift = KeyDataToShiftState(static_cast<std::int32_t>(Message.LParam));
  // GetKeyState sets the high bit of its result while a key is down, so a held key reads as
  // negative.
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  return ::ShortCut(static_cast<Word>(Message.WParam), shift);
}

bool TCustomActionList::IsShortCut(const TMessage& Message) {
  TShortCut key = ShortCutFromMessage(Message);
  if (key == 0) return false;
  auto actions = FActions;
  for (TContainedAction* a : actions) {
    auto* action = dynamic_cast<TCustomAction*>(a);
    if (action == nullptr || action->ShortCut() != key) continue;
    TObjectRef ref = action;
    action->Update();
    // The key found its action, so it counts as used although the action is gone.
    if (!ref.Alive()) return true;
    // Tested after Update, which may just have changed them. A disabled or hidden match ends the
    // search here, so a later action of this list with the same key is not tried.
    if (!action->Enabled() || !action->Visible()) return false;
    action->Execute();
    return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  TObjectRef self = this;
  auto actions = FActions;
  for (TContainedAction* a : actions) {
    // Checked before FActions is read, since the previous action's handler may have destroyed this
    // list.
    if (!self.Alive()) return;
    if (std::find(FActions.begin(), FActions.end(), a) != FActions.end()) a->Update();
  }
}

// A handler in one list may destroy another, so each is looked up in the live registry before use.
void UpdateActionLists() {
  auto lists = ActionLists();
  for (TCustomActionList* list : lists) {
    auto& live = ActionLists();
    if (std::find(live.begin(), live.end(), list) != live.end()) list->UpdateActions();
  }
}

// Searches the form's directly owned components in order; a list that declines the key leaves it
// to the next.
bool IsActionShortCut(TComponent* Form, const TMessage& Message) {
  if (Form == nullptr) return false;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Form->Components(i)); list != nullptr && list->IsShortCut(Message))
      return true;
  return false;
}
