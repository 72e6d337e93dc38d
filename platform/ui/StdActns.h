#pragma once
// Edit actions: the standard text commands (copy, cut, paste, select all, delete) on the
// focused edit. Other controls with such commands of their own (the data grid) recognise
// these classes in their ExecuteAction / UpdateAction.

#include "platform/ui/ActnList.h"

class TCustomEdit;

class TEditAction : public TAction {
  TRAVEL_CLASS(TEditAction, TAction)
public:
  explicit TEditAction(TComponent* AOwner = nullptr) : TAction(AOwner) {}
  // A focused edit; an edit without the focus leaves the command to the next control.
  bool HandlesTarget(TObject* Target) override;

protected:
  static TCustomEdit* EditOf(TObject* Target);
};

// Each command: what ExecuteTarget does to the edit, and when UpdateTarget enables it. The
// clipboard commands and delete go through the edit's messages, so that a data-aware edit
// can put its record into edit mode first; the window's read-only state is therefore not
// asked here (a data-aware edit is read-only until that happens), the edit itself refuses.
#define TRAVEL_EDIT_ACTION(Name)                                            \
  class Name : public TEditAction {                                         \
    TRAVEL_CLASS(Name, TEditAction)                                         \
  public:                                                                   \
    explicit Name(TComponent* AOwner = nullptr) : TEditAction(AOwner) {}    \
    void ExecuteTarget(TObject* Target) override;                           \
    void UpdateTarget(TObject* Target) override;                            \
  };

TRAVEL_EDIT_ACTION(TEditCut)        // WM_CUT; enabled with a selection
TRAVEL_EDIT_ACTION(TEditCopy)       // WM_COPY; enabled with a selection
TRAVEL_EDIT_ACTION(TEditPaste)      // WM_PASTE; enabled when the clipboard holds text
TRAVEL_EDIT_ACTION(TEditSelectAll)  // selects the whole text; enabled when there is text
TRAVEL_EDIT_ACTION(TEditDelete)     // WM_CLEAR; enabled with a selection

#undef TRAVEL_EDIT_ACTION
