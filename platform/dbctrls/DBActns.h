#pragma once
// Data-set actions: the standard commands on a data set (move to the first, prior, next or
// last row; insert, delete, edit, post, cancel, refresh), enabled by the data set's state.
// An action works on its own DataSource, or, without one, on the data source of the control
// the action routing offers it to (a data-aware control, or the data controller of a grid).

#include "platform/ui/ActnList.h"

class TDataLink;
class TDataSet;
class TDataSource;

class TDataAction : public TAction {
  TRAVEL_CLASS(TDataAction, TAction)
public:
  explicit TDataAction(TComponent* AOwner = nullptr) : TAction(AOwner) {}
  ~TDataAction() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  // The data set of a target data source (null for any other target).
  virtual TDataSet* GetDataSet(TObject* Target);
  // A data source with a data set: the action's own when it has one, else any.
  bool HandlesTarget(TObject* Target) override;
  // With no control on the active forms taking the action, an action with a DataSource of
  // its own works on that; without one it stays disabled.
  bool Execute() override;
  bool Update() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSource* FDataSource = nullptr;
};

class TDataSetAction : public TDataAction {
  TRAVEL_CLASS(TDataSetAction, TDataAction)
public:
  explicit TDataSetAction(TComponent* AOwner = nullptr) : TDataAction(AOwner) {}
};

// Each standard action: what ExecuteTarget does to the data set, and when UpdateTarget
// enables it.
#define TRAVEL_DATA_SET_ACTION(Name)                                            \
  class Name : public TDataSetAction {                                          \
    TRAVEL_CLASS(Name, TDataSetAction)                                          \
  public:                                                                       \
    explicit Name(TComponent* AOwner = nullptr) : TDataSetAction(AOwner) {}     \
    void ExecuteTarget(TObject* Target) override;                               \
    void UpdateTarget(TObject* Target) override;                                \
  };

TRAVEL_DATA_SET_ACTION(TDataSetFirst)    // First; enabled when open and not at the beginning
TRAVEL_DATA_SET_ACTION(TDataSetPrior)    // Prior; the same
TRAVEL_DATA_SET_ACTION(TDataSetNext)     // Next; enabled when open and not at the end
TRAVEL_DATA_SET_ACTION(TDataSetLast)     // Last; the same
TRAVEL_DATA_SET_ACTION(TDataSetInsert)   // Insert; open, modifiable, not editing
TRAVEL_DATA_SET_ACTION(TDataSetDelete)   // Delete; open, not empty, modifiable
TRAVEL_DATA_SET_ACTION(TDataSetEdit)     // Edit; open, modifiable, not editing
TRAVEL_DATA_SET_ACTION(TDataSetPost)     // Post; editing
TRAVEL_DATA_SET_ACTION(TDataSetCancel)   // Cancel; editing
TRAVEL_DATA_SET_ACTION(TDataSetRefresh)  // Refresh; open

#undef TRAVEL_DATA_SET_ACTION

// A data link's part in the action routing: the link offers its data source as the target.
// True when the action handled it.
bool DataLinkExecuteAction(const TDataLink* Link, TBasicAction* Action);
bool DataLinkUpdateAction(const TDataLink* Link, TBasicAction* Action);
