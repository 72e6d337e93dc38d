// Actions: commands with a caption, state and shortcut kept in one place, shown by the
// menu items, buttons and tool buttons linked to them, and brought up to date when the
// program is idle.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/ui/Controls.h"

class TBasicAction;
class TCustomActionList;
class TImageList;

// A client's tie to an action: the action calls Changed whenever its properties change
// (with null once the action is gone).
class TBasicActionLink : public TObject {
  TRAVEL_CLASS(TBasicActionLink, TObject)
public:
  using TChangedEvent = std::function<void(TBasicAction* Action)>;
  explicit TBasicActionLink(TChangedEvent Changed) : FChanged(std::move(Changed)) {}
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  // Links to the action and takes its properties at once.
  void SetAction(TBasicAction* Value);

private:
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
  TChangedEvent FChanged;
};

// A link that says which of the action's values its client follows; the action tells it of
// a new checked state before it takes that state itself.
class TActionLink : public TBasicActionLink {
  TRAVEL_CLASS(TActionLink, TBasicActionLink)
public:
  using TBasicActionLink::TBasicActionLink;
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  // The action's Checked becomes Value (the action still holds the old one).
  virtual void SetChecked(bool Value) { (void)Value; }
};

// The link of a control: the action's changes reach the control's ActionChange. Made
// through the control's GetActionLinkClass, so a control may follow an action its own way.
class TControlActionLink : public TActionLink {
  TRAVEL_CLASS(TControlActionLink, TActionLink)
public:
  using TCreateArg = TControl*;
  explicit TControlActionLink(TControl* AClient);
  void AfterConstruction() override { AssignClient(FClient); }
  TControl* Client() const { return FClient; }
  // Whether the client's caption follows the action: it does until the client shows a
  // caption other than the one the action had when it last changed (a tool button
  // captioned " 退出 " for the action "退出" keeps its own).
  bool CaptionFollows(const String& ClientCaption) const {
    return !FCaptionTaken || ClientCaption == FActionCaption;
  }
  // The action's caption at this change, for the next one.
  void TakeCaption(const String& ActionCaption) {
    FActionCaption = ActionCaption;
    FCaptionTaken = true;
  }
  void ForgetCaption() { FCaptionTaken = false; }

protected:
  // Takes the control the link serves (a derived link keeps its own kind of client).
  virtual void AssignClient(TControl* AClient) { FClient = AClient; }

private:
  TControl* FClient;
  String FActionCaption;
  bool FCaptionTaken = false;
};

class TWinControlActionLink : public TControlActionLink {
  TRAVEL_CLASS(TWinControlActionLink, TControlActionLink)
public:
  using TControlActionLink::TControlActionLink;
};

class TBasicAction : public TComponent {
  TRAVEL_CLASS(TBasicAction, TComponent)
public:
  explicit TBasicAction(TComponent* AOwner = nullptr);
  ~TBasicAction() override;
  // Runs the command; true when something handled it.
  virtual bool Execute();
  // Brings the action's state up to date (OnUpdate); true when something handled it.
  virtual bool Update();
  // Actions that work on a target of their own kind (a data source, an edit …): whether the
  // target is one, and the work and the state update on it. A control asked to execute or
  // update an action hands itself (or what it is bound to) over through these.
  virtual bool HandlesTarget(TObject* Target);
  virtual void ExecuteTarget(TObject* Target);
  virtual void UpdateTarget(TObject* Target);
  // The control or item the action last executed for.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value) { FActionComponent = Value; }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

protected:
  // Tells the linked clients that a property changed.
  void Change();
  const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

private:
  friend class TBasicActionLink;
  std::vector<TBasicActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
};

class TContainedAction : public TBasicAction {
  TRAVEL_CLASS(TContainedAction, TBasicAction)
public:
  explicit TContainedAction(TComponent* AOwner = nullptr) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value) { FCategory = Value; }
  // The position in the action list (-1: in none).
  int Index() const;
  // The list's OnExecute / OnUpdate first; unhandled, the action's own; then the controls
  // of the active form and of the main form (DispatchAction).
  bool Execute() override;
  bool Update() override;

private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

class TCustomAction : public TContainedAction {
  TRAVEL_CLASS(TCustomAction, TContainedAction)
public:
  explicit TCustomAction(TComponent* AOwner = nullptr) : TContainedAction(AOwner) {}

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // With a GroupIndex above 0 checking one action unchecks the others of the group in its list.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  // Execute toggles Checked first.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }

  // Updates, then runs the command when the action is enabled; false when it is not.
  bool Execute() override;

private:
  String FCaption;
  String FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FAutoCheck = false;
  int FImageIndex = -1;
  int FGroupIndex = 0;
  TShortCut FShortCut = 0;
};

class TAction : public TCustomAction {
  TRAVEL_CLASS(TAction, TCustomAction)
public:
  explicit TAction(TComponent* AOwner = nullptr) : TCustomAction(AOwner) {}
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
  TRAVEL_CLASS(TCustomActionList, TComponent)
public:
  explicit TCustomActionList(TComponent* AOwner = nullptr);
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction* Actions(int Index) const;
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // A key message that is an enabled action's shortcut executes the action.
  bool IsShortCut(const TMessage& Message);
  // Every action's Update.
  void UpdateActions();

  TActionEvent OnExecute;
  TActionEvent OnUpdate;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  TImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
  TRAVEL_CLASS(TActionList, TCustomActionList)
public:
  explicit TActionList(TComponent* AOwner = nullptr) : TCustomActionList(AOwner) {}
};

// The one step of the routing for one target: when the action handles the target, it is
// executed (AExecute) or updated on it; true then.
bool OfferActionTarget(TBasicAction* Action, TObject* Target, bool AExecute);

// Offers the action to the active form's controls: its focused control first, then the form
// itself, then every visible control in parent-child order; then the same on the main form
// when that is another form. True when a control executed (AExecute) or updated it.
bool DispatchAction(TBasicAction* Action, bool AExecute);

// The shortcut a key message (WM_KEYDOWN, WM_SYSKEYDOWN or their CN_ forms) makes with the
// modifier keys held.
TShortCut ShortCutFromMessage(const TMessage& Message);
// The idle work of the application: every action list's actions are updated.
void UpdateActionLists();
// The key message's shortcut among the action lists a form owns.
bool IsActionShortCut(TComponent* Form, const TMessage& Message);
