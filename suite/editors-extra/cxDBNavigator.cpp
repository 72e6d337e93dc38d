/*
 * Shows a row of navigator buttons and turns clicks on them into moves and edits of some data. The
 * common base owns the buttons and a view info, to which it passes painting, mouse input and
 * layout changes. The descendants differ in the IcxNavigator they give the buttons: one answers
 * itself and acts on a data set through a data link, the other answers the control it is bound to.
 * Changes on the data side come back as a refresh of the buttons' enabled states.
 */
#include "suite/editors-extra/cxDBNavigator.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/Messages.h"
#include "suite/foundation/cxClasses.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomNavigator, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxNavigator, TcxCustomNavigator)
TRAVEL_IMPLEMENT_CLASS(TcxDBNavigator, TcxCustomNavigator)

// The navigator control ---------------------------------------------------------------------

TcxCustomNavigator::TcxCustomNavigator(TComponent* AOwner) : TcxControl(AOwner) {
  SetBounds(0, 0, 250, 25);
}

TcxCustomNavigator::~TcxCustomNavigator() {
  // The view info was built after the buttons and goes before them, whatever the order in which
  // the fields are declared.
  FViewInfo.reset();
  FButtons.reset();
}

void TcxCustomNavigator::AfterConstruction() {
  FButtons = std::make_unique<TcxNavigatorControlButtons>(this);
  FButtons->AfterConstruction();
  // Both objects exist before the base's AfterConstruction runs, so calls it makes into this class
  // find them. Anything earlier, such as a bounds change from the constructor, meets no view info,
  // which is why RefreshButtonStates and ButtonsLayoutChanged test for it.
  FViewInfo = std::make_unique<TcxNavigatorViewInfo>(this, false);
  TcxControl::AfterConstruction();
  SetShowHint(true);
}

TSize TcxCustomNavigator::MinimalSize() {
  int w = 0, h = 0;
  FViewInfo->Calculate(w, h, true);
  // The calculation started from a size of 0 by 0, not from the control's own bounds, so its
  // layout must not be kept for painting.
  FViewInfo->MarkDirty();
  return {w, h};
}

void TcxCustomNavigator::RefreshButtonStates() {
  if (FViewInfo) FViewInfo->UpdateEnabledStates();
}

void TcxCustomNavigator::ButtonsLayoutChanged() {
  if (!FViewInfo) return;
  FViewInfo->MarkDirty();
  Invalidate();
}

void TcxCustomNavigator::Paint() {
  Canvas()->Brush()->SetColor(clBtnFace);
  Canvas()->FillRect(ClientRect());
  FViewInfo->Paint();
}

void TcxCustomNavigator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
    FLeftDown = true;
    FViewInfo->MouseDown(X, Y);
  }
}

void TcxCustomNavigator::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  FViewInfo->MouseMove(X, Y);
}

void TcxCustomNavigator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  // Only a release that follows a left press on this control counts. The flag is cleared before
  // the view info is told, so a nested release cannot be handled twice.
  if (Button == mbLeft && FLeftDown) {
    FLeftDown = false;
    FViewInfo->MouseUp();
  }
}

void TcxCustomNavigator::DoMouseLeave(TControl* AControl) {
  // The point (-1, -1) lies outside the client area, so no button stays under the mouse once it
  // has left.
  FViewInfo->MouseMove(-1, -1);
  TcxControl::DoMouseLeave(AControl);
}

void TcxCustomNavigator::BoundsChanged() {
  TcxControl::BoundsChanged();
  ButtonsLayoutChanged();
}

void TcxCustomNavigator::LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  ButtonsLayoutChanged();
}

void TcxCustomNavigator::Dispatch(TMessage& Message) {
  TcxControl::Dispatch(Message);
  // The base handles the message first; the button states and the repaint follow from the result.
  if (Message.Msg == CM_ENABLEDCHANGED) {
    RefreshButtonStates();
    Invalidate();
  }
}

void TcxCustomNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // The image list belongs to someone else and may be freed first, so the buttons must let go of
  // it. Notifications can also arrive before AfterConstruction has made the buttons.
  if (Operation == opRemove && FButtons && AComponent == FButtons->Images()) FButtons->SetImages(nullptr);
}

// The data navigator ------------------------------------------------------------------------

// Tells the navigator of every change of the data set's state, position and contents.
class TcxNavigatorDataLink : public TDataLink {
public:
  explicit TcxNavigatorDataLink(TcxDBNavigator* ANavigator) : FNavigator(ANavigator) {}
  void ActiveChanged() override { Refresh(); }
  void DataSetChanged() override { Refresh(); }
  void EditingChanged() override { Refresh(); }
  void RecordChanged(TField*) override { Refresh(); }

private:
  // Navigators registered with this one's notifier are refreshed as well as its own buttons, since
  // a TcxNavigator may have this control as its source.
  void Refresh() {
    FNavigator->GetNotifier()->RefreshNavigators();
    FNavigator->RefreshButtonStates();
  }
  TcxDBNavigator* FNavigator;
};

TcxDBNavigator::TcxDBNavigator(TComponent* AOwner)
    : TcxCustomNavigator(AOwner), FDataLink(std::make_unique<TcxNavigatorDataLink>(this)) {}

// Letting go of the source can call back into Refresh, so it is done here, while the base part
// with its view info is still alive.
TcxDBNavigator::~TcxDBNavigator() { FDataLink->SetDataSource(nullptr); }

void TcxDBNavigator::AfterConstruction() {
  TcxCustomNavigator::AfterConstruction();
  Buttons()->OnGetNavigator = [this]() -> IcxNavigator* { return this; };
}

TDataSource* TcxDBNavigator::DataSource() const { return FDataLink->DataSource(); }

void TcxDBNavigator::SetDataSource(TDataSource* Value) {
  // DataSource() reads the link, so the old source has to be released before the link is pointed
  // at the new one.
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // A bookmark has meaning only in the data set it was taken from, so it does not survive a change
  // of source.
  FBookmark.clear();
  RefreshButtonStates();
}

void TcxDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomNavigator::Notification(AComponent, Operation);
  if (Operation == opRemove && DataSource() && AComponent == DataSource()) SetDataSource(nullptr);
}

TDataSet* TcxDBNavigator::ActiveDataSet() const {
  // A closed data set counts as none; the state queries and DoAction rely on this single test.
  return FDataLink->Active() ? FDataLink->DataSet() : nullptr;
}

bool TcxDBNavigator::IsActive() { return ActiveDataSet() != nullptr; }
// Without an active data set both ends count as reached, so no move is offered in either
// direction.
bool TcxDBNavigator::IsBof() { return !ActiveDataSet() || ActiveDataSet()->Bof(); }
bool TcxDBNavigator::IsEof() { return !ActiveDataSet() || ActiveDataSet()->Eof(); }
bool TcxDBNavigator::CanEdit() { return ActiveDataSet() && ActiveDataSet()->CanModify(); }
bool TcxDBNavigator::CanInsert() { return CanEdit(); }
// Deleting needs a row, while inserting is possible in an empty data set too.
bool TcxDBNavigator::CanDelete() { return CanEdit() && !ActiveDataSet()->IsEmpty(); }

bool TcxDBNavigator::IsEditing() {
  TDataSet* ds = ActiveDataSet();
  return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

void TcxDBNavigator::DoAction(int AButtonIndex) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  switch (AButtonIndex) {
    case NBDI_FIRST: ds->First(); break;
    // With a page size of 10, record 25 leads to record 15 here and to record 35 for the next
    // page.
    case NBDI_PRIORPAGE: ds->MoveBy(-FPageSize); break;
    case NBDI_PRIOR: ds->Prior(); break;
    case NBDI_NEXT: ds->Next(); break;
    case NBDI_NEXTPAGE: ds->MoveBy(FPageSize); break;
    case NBDI_LAST: ds->Last(); break;
    case NBDI_INSERT: ds->Insert(); break;
    case NBDI_DELETE:
      // The check is repeated at the time of the action, because the data set may have become
      // empty or read-only since the buttons were last refreshed.
      if (!CanDelete()) break;
      if (Buttons()->ConfirmDelete() &&
          MessageDlg(cxLoadResourceString(&cxNavigator_DeleteRecordQuestion), mtConfirmation, mbOKCancel) !=
              mrOk)
        break;
      ds->Delete();
      break;
    case NBDI_EDIT: ds->Edit(); break;
    case NBDI_POST: FDataLink->UpdateRecord(); ds->Post(); break;
    case NBDI_CANCEL: ds->Cancel(); break;
    case NBDI_REFRESH: ds->Refresh(); break;
    // One bookmark is kept; saving again replaces it.
    case NBDI_SAVEBOOKMARK: FBookmark = ds->GetBookmark(); break;
    case NBDI_GOTOBOOKMARK:
      // A bookmark of a row deleted since is dropped rather than followed.
      if (!FBookmark.empty() && ds->BookmarkValid(FBookmark))
        ds->GotoBookmark(FBookmark);
      else
        FBookmark.clear();
      break;
    default: break;
  }
}

// The navigator bound to a control ------------------------------------------------------------

namespace {
TcxNavigatorControlNotifier* NotifierOf(TcxControl* AControl) {
  // The interface is found by a cross cast, so a null control or one that does not implement it
  // gives no notifier.
  auto* Data = dynamic_cast<IcxNavigator*>(AControl);
  return Data ? Data->GetNotifier() : nullptr;
}
}  // namespace

// Without this the control's notifier would go on holding a pointer to a destroyed navigator.
TcxNavigator::~TcxNavigator() { Unbind(); }

void TcxNavigator::AfterConstruction() {
  TcxCustomNavigator::AfterConstruction();
  // FControl is read at each call, so binding another control needs no new handler; with no
  // control the answer is null.
  Buttons()->OnGetNavigator = [this]() -> IcxNavigator* { return dynamic_cast<IcxNavigator*>(FControl); };
}

void TcxNavigator::Unbind() {
  if (!FControl) return;
  // The control must still be alive here, as its notifier is used; a control being destroyed is
  // handled in Notification instead.
  if (TcxNavigatorControlNotifier* Notifier = NotifierOf(FControl)) Notifier->RemoveNavigator(this);
  FControl->RemoveFreeNotification(this);
  FControl = nullptr;
}

void TcxNavigator::SetControl(TcxControl* Value) {
  // A control that does not implement IcxNavigator is ignored and the present binding stays; null
  // is accepted and unbinds.
  if (Value == FControl || (Value && !dynamic_cast<IcxNavigator*>(Value))) return;
  Unbind();
  FControl = Value;
  if (FControl) {
    FControl->FreeNotification(this);
    if (TcxNavigatorControlNotifier* Notifier = NotifierOf(FControl)) Notifier->AddNavigator(this);
  }
  RefreshButtonStates();
  Invalidate();
}

void TcxNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomNavigator::Notification(AComponent, Operation);
  // The control is told last in its destruction: it is no longer whole, and its notifier
  // has gone with it, so it is only forgotten.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FControl) {
    FControl = nullptr;
    // A navigator that is itself being destroyed has no use for new button states or a repaint.
    if (!ComponentState().Contains(csDestroying)) {
      RefreshButtonStates();
      Invalidate();
    }
  }
}

// Published properties ------------------------------------------------------------------------

#include "platform/ui/ControlTypeInfo.h"

namespace {
template <class T>
void PublishNavigator(TPublisher<T>& P) {
  // The setters copy the given values into the navigator's own objects, so ownership does not
  // change hands; Control and DataSource below refer to the component they are given.
  P.Property("Buttons", [](T& O) { return O.Buttons(); }, [](T& O, TcxNavigatorControlButtons* V) { O.Buttons()->Assign(V); });
  P.Property("LookAndFeel", [](T& O) { return O.LookAndFeel(); }, [](T& O, TcxLookAndFeel* V) { O.LookAndFeel()->Assign(V); });
}
}  // namespace

TRAVEL_PUBLISHED(TcxNavigator) {
  PublishNavigator(P);
  P.Property("Control", &TcxNavigator::Control, &TcxNavigator::SetControl);
}

TRAVEL_PUBLISHED(TcxDBNavigator) {
  PublishNavigator(P);
  P.Property("DataSource", &TcxDBNavigator::DataSource, &TcxDBNavigator::SetDataSource);
}
