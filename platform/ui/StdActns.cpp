/*
 * Carries the standard text commands from an action to the edit that has the focus. HandlesTarget
 * accepts a target by its type and focus, UpdateTarget sets the enabled state from that edit's
 * selection or text or from the clipboard, and ExecuteTarget sends the edit a message or calls
 * SelectAll. The action classes keep no state here, so whether the text may change is left to the
 * edit's own handling.
 */
#include "platform/ui/StdActns.h"

#include "platform/rtl/Properties.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TEditAction, TAction)
TRAVEL_IMPLEMENT_CLASS(TEditCut, TEditAction)
TRAVEL_IMPLEMENT_CLASS(TEditCopy, TEditAction)
TRAVEL_IMPLEMENT_CLASS(TEditPaste, TEditAction)
TRAVEL_IMPLEMENT_CLASS(TEditSelectAll, TEditAction)
TRAVEL_IMPLEMENT_CLASS(TEditDelete, TEditAction)

namespace {
// Registration happens as a side effect while this constant is initialised; the comma expression
// then leaves it true.
const bool StdActnsRegistered =
    (RegisterClasses({TEditCut::StaticClass(), TEditCopy::StaticClass(), TEditPaste::StaticClass(),
                      TEditSelectAll::StaticClass(), TEditDelete::StaticClass()}),
     true);
}  // namespace

// The cast gives null for a null target and for an object of another class, which is why the
// callers test the pointer before they use it.
TCustomEdit* TEditAction::EditOf(TObject* Target) { return dynamic_cast<TCustomEdit*>(Target); }

bool TEditAction::HandlesTarget(TObject* Target) {
  TCustomEdit* edit = EditOf(Target);
  return edit != nullptr && edit->Focused();
}

void TEditCut::ExecuteTarget(TObject* Target) {
  if (TCustomEdit* e = EditOf(Target)) e->Perform(WM_CUT);
}
void TEditCut::UpdateTarget(TObject* Target) {
  TCustomEdit* e = EditOf(Target);
  SetEnabled(e != nullptr && e->SelLength() > 0);
}

void TEditCopy::ExecuteTarget(TObject* Target) {
  if (TCustomEdit* e = EditOf(Target)) e->Perform(WM_COPY);
}
void TEditCopy::UpdateTarget(TObject* Target) {
  TCustomEdit* e = EditOf(Target);
  SetEnabled(e != nullptr && e->SelLength() > 0);
}

void TEditPaste::ExecuteTarget(TObject* Target) {
  if (TCustomEdit* e = EditOf(Target)) e->Perform(WM_PASTE);
}
void TEditPaste::UpdateTarget(TObject* Target) {
  TCustomEdit* e = EditOf(Target);
  SetEnabled(e != nullptr && Clipboard()->HasText());
}

void TEditSelectAll::ExecuteTarget(TObject* Target) {
  if (TCustomEdit* e = EditOf(Target)) e->SelectAll();
}
void TEditSelectAll::UpdateTarget(TObject* Target) {
  TCustomEdit* e = EditOf(Target);
  SetEnabled(e != nullptr && !e->Text().empty());
}

void TEditDelete::ExecuteTarget(TObject* Target) {
  if (TCustomEdit* e = EditOf(Target)) e->Perform(WM_CLEAR);
}
void TEditDelete::UpdateTarget(TObject* Target) {
  TCustomEdit* e = EditOf(Target);
  SetEnabled(e != nullptr && e->SelLength() > 0);
}
