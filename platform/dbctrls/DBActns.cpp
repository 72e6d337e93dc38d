/*
 * Runs move, insert, edit, post and similar commands on the data set behind a data source, and
 * enables them from that data set's state. Execute and Update try the inherited routing first and
 * fall back on the action's own data source through OfferActionTarget. ExecuteTarget and
 * UpdateTarget then reach the data set through GetDataSet, which yields null for a target of
 * another kind. The two link functions at the end offer a data link's source in the same way, and
 * the data controls call them from their own action methods.
 */
#include "platform/dbctrls/DBActns.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Properties.h"

TRAVEL_IMPLEMENT_CLASS(TDataAction, TAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetAction, TDataAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetFirst, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetPrior, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetNext, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetLast, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetInsert, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetDelete, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetEdit, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetPost, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetCancel, TDataSetAction)
TRAVEL_IMPLEMENT_CLASS(TDataSetRefresh, TDataSetAction)

TRAVEL_PUBLISHED(TDataAction) {
  P.Property("DataSource", &TDataAction::DataSource, &TDataAction::SetDataSource);
}

namespace {
// The comma expression drops the result of RegisterClasses and yields true, so the registration
// runs while this constant is being initialised.
const bool DBActnsRegistered =
    (RegisterClasses({TDataSetFirst::StaticClass(), TDataSetPrior::StaticClass(), TDataSetNext::StaticClass(),
                      TDataSetLast::StaticClass(), TDataSetInsert::StaticClass(), TDataSetDelete::StaticClass(),
                      TDataSetEdit::StaticClass(), TDataSetPost::StaticClass(), TDataSetCancel::StaticClass(),
                      TDataSetRefresh::StaticClass()}),
     true);

// Setting a search key counts as editing too, so Post and Cancel are enabled in that state. The
// data set must not be null.
bool Editing(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey; }
}  // namespace

// TDataAction

TDataAction::~TDataAction() { SetDataSource(nullptr); }

// Moves the free notification from the old source to the new one, so Notification can clear the
// pointer if the source is destroyed first. The destructor passes null to withdraw it.
void TDataAction::SetDataSource(TDataSource* Value) {
  if (FDataSource == Value) return;
  if (FDataSource != nullptr) FDataSource->RemoveFreeNotification(this);
  FDataSource = Value;
  if (FDataSource != nullptr) FDataSource->FreeNotification(this);
}

void TDataAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSource) FDataSource = nullptr;
}

TDataSet* TDataAction::GetDataSet(TObject* Target) {
  auto* source = dynamic_cast<TDataSource*>(Target);
  return source != nullptr ? source->DataSet() : nullptr;
}

bool TDataAction::HandlesTarget(TObject* Target) {
  auto* source = dynamic_cast<TDataSource*>(Target);
  if (source == nullptr || source->DataSet() == nullptr) return false;
  return FDataSource == nullptr || source == FDataSource;
}

bool TDataAction::Execute() {
  TObjectRef self = this;
  if (TAction::Execute()) return true;
  // The inherited call can run handlers that destroy this action, so self is tested before a
  // member is touched again.
  return self.Alive() && Enabled() && OfferActionTarget(this, FDataSource, true);
}

bool TDataAction::Update() {
  TObjectRef self = this;
  if (TAction::Update()) return true;
  if (!self.Alive()) return false;
  if (OfferActionTarget(this, FDataSource, false)) return true;
  // Nothing to work on: only a handler of the user's own keeps the action usable.
  SetEnabled(static_cast<bool>(OnExecute));
  return false;
}

// The standard actions

#define TRAVEL_DATA_SET_ACTION_BODY(Name, Run, EnabledWhen) \
  void Name::ExecuteTarget(TObject* Target) {               \
    if (TDataSet* ds = GetDataSet(Target)) ds->Run();       \
  }                                                         \
  void Name::UpdateTarget(TObject* Target) {                \
    TDataSet* ds = GetDataSet(Target);                      \
    SetEnabled(ds != nullptr && ds->Active() && (EnabledWhen)); \
  }

// The condition is evaluated after the null and Active tests, so it may use ds freely. On an empty
// data set Bof and Eof are both true, which disables the four moves and Delete but not Insert.
TRAVEL_DATA_SET_ACTION_BODY(TDataSetFirst, First, !ds->Bof())
TRAVEL_DATA_SET_ACTION_BODY(TDataSetPrior, Prior, !ds->Bof())
TRAVEL_DATA_SET_ACTION_BODY(TDataSetNext, Next, !ds->Eof())
TRAVEL_DATA_SET_ACTION_BODY(TDataSetLast, Last, !ds->Eof())
TRAVEL_DATA_SET_ACTION_BODY(TDataSetInsert, Insert, ds->CanModify() && !Editing(ds))
TRAVEL_DATA_SET_ACTION_BODY(TDataSetDelete, Delete, !(ds->Bof() && ds->Eof()) && ds->CanModify())
TRAVEL_DATA_SET_ACTION_BODY(TDataSetEdit, Edit, ds->CanModify() && !Editing(ds))
TRAVEL_DATA_SET_ACTION_BODY(TDataSetPost, Post, Editing(ds))
TRAVEL_DATA_SET_ACTION_BODY(TDataSetCancel, Cancel, Editing(ds))
TRAVEL_DATA_SET_ACTION_BODY(TDataSetRefresh, Refresh, true)

#undef TRAVEL_DATA_SET_ACTION_BODY

// The data link's part: its data source is the target.

bool DataLinkExecuteAction(const TDataLink* Link, TBasicAction* Action) {
  return Link != nullptr && OfferActionTarget(Action, Link->DataSource(), true);
}

bool DataLinkUpdateAction(const TDataLink* Link, TBasicAction* Action) {
  return Link != nullptr && OfferActionTarget(Action, Link->DataSource(), false);
}
