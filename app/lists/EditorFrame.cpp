/*
 * Builds the common frame of a record editor, a tool bar of actions above a panel of data fields,
 * and runs the commands on the one record it shows. Actions and fields reach their handlers by
 * published name through MethodAddress; a change in a field lands in DataChange, which switches
 * the editor to editing. SetEditing turns that state and RecordId into enabled or disabled
 * actions, and the enabled state of SaveAction1 later tells CloseQuery that input is unsaved.
 * Saving goes from the controls through TakeControls, CheckRequired and CallSave, then the record
 * is shown again with ShowCurrent. The free functions at the panel level derive the tab order from
 * where controls stand.
 */
#include "app/lists/EditorFrame.h"

#include <algorithm>

#include "app/data/TableSet.h"
#include "app/lists/ListFrame.h"
#include "app/lists/ToolImages.h"
#include "app/shell/ListWindows.h"
#include "app/shell/Operators.h"
#include "app/shell/zrCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TEditorFrm, TBasicFrm)

// The handlers every editor's actions and data controls are bound to, by name, so that a
// stored form and a script reach them as the tool bar does.
TRAVEL_PUBLISHED_METHODS(TEditorFrm) {
  // These strings are the keys that MakeAction and the Add methods pass to MethodAddress, so
  // renaming a handler means changing its name there too.
  M.Method("NewAction1Execute", &TEditorFrm::NewAction1Execute);
  M.Method("SaveAction1Execute", &TEditorFrm::SaveAction1Execute);
  M.Method("CancelAction1Execute", &TEditorFrm::CancelAction1Execute);
  M.Method("DeleteAction1Execute", &TEditorFrm::DeleteAction1Execute);
  M.Method("PrevAction1Execute", &TEditorFrm::PrevAction1Execute);
  M.Method("NextAction1Execute", &TEditorFrm::NextAction1Execute);
  M.Method("RefreshAction1Execute", &TEditorFrm::RefreshAction1Execute);
  M.Method("PrintAction1Execute", &TEditorFrm::PrintAction1Execute);
  M.Method("FindAction1Execute", &TEditorFrm::FindAction1Execute);
  M.Method("ExitAction1Execute", &TEditorFrm::ExitAction1Execute);
  M.Method("DataChange", &TEditorFrm::DataChange);
}

// The order matters: MakeAction puts each action into ActionList1, and AddToolButton takes a
// finished action. Data fields are added later, into DataPanel.
TEditorFrm::TEditorFrm(TComponent* AOwner) : TBasicFrm(AOwner) {
  SetClientWidth(760);
  SetClientHeight(520);
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  // The actions run the editor's published handlers (a table's override of 新建 included).
  NewAction1 = MakeAction("NewAction1", " 新建 ", 23, "NewAction1Execute");
  DeleteAction1 = MakeAction("DeleteAction1", "删除", 22, "DeleteAction1Execute");
  SaveAction1 = MakeAction("SaveAction1", "保存", 12, "SaveAction1Execute");
  CancelAction1 = MakeAction("CancelAction1", "放弃", 28, "CancelAction1Execute");
  PrevAction1 = MakeAction("PrevAction1", "前一个", 27, "PrevAction1Execute");
  NextAction1 = MakeAction("NextAction1", "后一个", 26, "NextAction1Execute");
  PrintAction1 = MakeAction("PrintAction1", "打印", 20, "PrintAction1Execute");
  FindAction1 = MakeAction("FindAction1", "查找", 14, "FindAction1Execute");
  RefreshAction1 = MakeAction("RefreshAction1", "刷新", 18, "RefreshAction1Execute");
  ExitAction1 = MakeAction("ExitAction1", "退出", 25, "ExitAction1Execute");

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetFlat(true);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetButtonWidth(43);
  ToolBar1->SetButtonHeight(35);
  ToolBar1->SetImages(BusinessToolImages());
  // Tall enough for its buttons: the captions stand under the pictures.
  ToolBar1->SetAutoSize(true);
  AddToolButton(NewAction1);
  AddToolButton(PrintAction1);
  AddToolSeparator();
  AddToolButton(DeleteAction1);
  AddToolSeparator();
  AddToolButton(SaveAction1);
  AddToolButton(CancelAction1);
  AddToolSeparator();
  AddToolButton(FindAction1);
  AddToolButton(PrevAction1);
  AddToolButton(NextAction1);
  AddToolButton(RefreshAction1);
  AddToolSeparator();
  AddToolButton(ExitAction1);

  DataPanel = new TPanel(this);
  DataPanel->SetName("DataPanel");
  DataPanel->SetCaption("");
  DataPanel->SetBevelOuter(bvNone);
  DataPanel->SetParent(this);
  DataPanel->SetAlign(alClient);
}

// The handler is looked up on this object by name instead of being bound as a member pointer, so
// Handler must be one of the published names.
TAction* TEditorFrm::MakeAction(const String& Name, const String& Caption, int Image, const char* Handler) {
  auto* action = new TAction(this);
  action->SetName(Name);
  action->SetCaption(Caption);
  action->SetImageIndex(Image);
  action->SetActionList(ActionList1);
  action->OnExecute = MethodAddress(this, Handler);
  return action;
}

void TEditorFrm::AddToolButton(TAction* Action) {
  auto* button = new TToolButton(this);
  button->SetName("Tool" + Action->Name());
  button->SetParent(ToolBar1);
  button->SetAction(Action);
}

void TEditorFrm::AddToolSeparator() {
  auto* button = new TToolButton(this);
  button->SetParent(ToolBar1);
  button->SetStyle(tbsSeparator);
  button->SetWidth(8);
}

// Registration makes a control a data field: LockControls and FirstField look only at this list. A
// control put on the panel without it is neither locked nor chosen as the first field.
void TEditorFrm::AddDataControl(TControl* Control) { FDataControls.push_back(Control); }

namespace {
// X is the left edge of the label, not of the control: with X = 8 and Y = 40 the label stands at
// 8, 43 and the control at 80, 40. An empty Label leaves out the label but keeps the 72 pixel
// offset, so the control still lines up with its column.
template <class T>
T* Place(TEditorFrm* Form, TWinControl* Parent, const String& Name, const String& Label, int X, int Y, int Width) {
  auto* control = new T(Form);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(X + 72, Y, Width, 21);
  control->SetTabStop(true);
  if (!Label.empty()) AddLabel(Parent, Label, X, Y + 3)->SetFocusControl(control);
  return control;
}
}  // namespace

TzrEdit* TEditorFrm::AddEdit(const String& Name, const String& Label, int X, int Y, int Width) {
  auto* edit = Place<TzrEdit>(this, DataPanel, Name, Label, X, Y, Width);
  // Cleared before OnChange is attached, so that building the field cannot count as an edit.
  edit->SetText("");
  edit->OnChange = MethodAddress(this, "DataChange");
  AddDataControl(edit);
  return edit;
}

TzrComboBox* TEditorFrm::AddComboBox(const String& Name, const String& Label, int X, int Y, int Width) {
  auto* box = Place<TzrComboBox>(this, DataPanel, Name, Label, X, Y, Width);
  box->SetText("");
  box->OnChange = MethodAddress(this, "DataChange");
  AddDataControl(box);
  return box;
}

TzrMemo* TEditorFrm::AddMemo(const String& Name, const String& Label, int X, int Y, int Width, int Height) {
  auto* memo = Place<TzrMemo>(this, DataPanel, Name, Label, X, Y, Width);
  // Place gives every control a height of 21; a memo replaces it with its own.
  memo->SetHeight(Height);
  memo->SetScrollBars(ssBoth);
  memo->SetText("");
  memo->OnChange = MethodAddress(this, "DataChange");
  AddDataControl(memo);
  return memo;
}

TzrDateTimePicker* TEditorFrm::AddDatePicker(const String& Name, const String& Label, int X, int Y, bool CheckBox) {
  auto* picker = Place<TzrDateTimePicker>(this, DataPanel, Name, Label, X, Y, 130);
  picker->SetShowCheckbox(CheckBox);
  picker->OnChange = MethodAddress(this, "DataChange");
  AddDataControl(picker);
  return picker;
}

void TEditorFrm::UpdateCaption(const String& KeyText) {
  SetCaption(CaptionPrefix + KeyText);
  SetNavCaption(Caption());
}

// Changes made while FLoading is set come from filling the controls, not from the operator, and
// must not start editing.
void TEditorFrm::DataChange(TObject*) {
  if (FLoading) return;
  // A close agreed to earlier was stopped by another window: what is typed now is asked
  // about again before it goes.
  FCloseConfirmed = false;
  SetEditing(true);
}

// Takes the record's id into account, so call it after the record has changed. When not editing,
// id 0 disables deleting, printing and stepping back; id 1 allows the first two but has nothing
// before it; from id 2 on all three are enabled.
void TEditorFrm::SetEditing(bool Editing) {
  int id = RecordId();
  SaveAction1->SetEnabled(Editing);
  CancelAction1->SetEnabled(Editing);
  for (TAction* a : {NewAction1, NextAction1, FindAction1, RefreshAction1}) a->SetEnabled(!Editing);
  DeleteAction1->SetEnabled(!Editing && id > 0);
  PrintAction1->SetEnabled(!Editing && id > 0);
  PrevAction1->SetEnabled(!Editing && id > 1);
}

void TEditorFrm::LockControls(bool Locked) {
  for (TControl* c : FDataControls) c->SetEnabled(!Locked);
}

// The focus moves only after the message is closed, so it ends up in the field the message was
// about.
void TEditorFrm::ShowEditorNotice(const String& Text, TMsgDlgType Kind, TWinControl* Control) {
  MessageDlg("\r" + Text + "\t", Kind, TMsgDlgButtons{mbOK});
  if (Control != nullptr) FocusDataControl(Control);
}

// A window that is not showing cannot take the focus, so the control is made the active one and
// gets it when the window appears.
void TEditorFrm::FocusDataControl(TWinControl* Control) {
  if (!Control->CanFocus()) return;
  if (IsShowing()) Control->SetFocus();
  else SetActiveControl(Control);
}

// The empty record is put into the controls first, because SetEditing reads RecordId. Editing
// starts at once, before anything is typed, so a new record can be saved or abandoned immediately.
void TEditorFrm::NewAction1Execute(TObject*) {
  NewRecordToControls();
  LockControls(false);
  SetEditing(true);
  // A new record is typed from its first field, not from the one used last.
  if (!NewFocusesFirstField) return;
  if (TWinControl* first = FirstField()) FocusDataControl(first);
}

// Runs after the constructors of derived editors, when their fields are on the panel; the base
// constructor would find it still empty.
void TEditorFrm::AfterConstruction() {
  TBasicFrm::AfterConstruction();
  OrderTabsAsShown(DataPanel);
}

// Searches depth first in reading order. A registered field is tested but not searched inside; any
// other control is treated as a container and entered. Gives null when no field can take the focus
// by tab.
TWinControl* TEditorFrm::FirstField() const {
  std::function<TWinControl*(TWinControl*)> first = [&](TWinControl* Parent) -> TWinControl* {
    for (TWinControl* c : ControlsAsShown(Parent)) {
      if (std::find(FDataControls.begin(), FDataControls.end(), c) != FDataControls.end()) {
        if (c->CanFocus() && c->TabStop()) return c;
      } else if (TWinControl* inner = first(c)) {
        return inner;
      }
    }
    return nullptr;
  };
  return first(DataPanel);
}

// Returns the windowed children row by row, left to right. Sorted by top, a control joins the row
// if its middle lies above the bottom of the row's uppermost control. With an upper control at top
// 8 and height 21 the limit is 29: one at top 11 has its middle at 21 and joins, one at top 40 has
// it at 50 and starts the next row. Stable sorting keeps child order for equal positions.
std::vector<TWinControl*> ControlsAsShown(TWinControl* Parent) {
  std::vector<TWinControl*> controls;
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i))) controls.push_back(w);
  std::stable_sort(controls.begin(), controls.end(), [](TWinControl* a, TWinControl* b) { return a->Top() < b->Top(); });
  std::vector<TWinControl*> out;
  for (std::size_t row = 0; row < controls.size();) {
    TWinControl* upper = controls[row];
    std::size_t end = row + 1;
    while (end < controls.size() && controls[end]->Top() + controls[end]->Height() / 2 < upper->Top() + upper->Height()) ++end;
    std::stable_sort(controls.begin() + row, controls.begin() + end,
                     [](TWinControl* a, TWinControl* b) { return a->Left() < b->Left(); });
    out.insert(out.end(), controls.begin() + row, controls.begin() + end);
    row = end;
  }
  return out;
}

// Works on a copied list, so renumbering cannot disturb the walk. Numbers restart at 0 within each
// container.
void OrderTabsAsShown(TWinControl* Parent) {
  std::vector<TWinControl*> shown = ControlsAsShown(Parent);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    shown[i]->SetTabOrder(static_cast<int>(i));
    OrderTabsAsShown(shown[i]);
  }
}

// Each early return leaves the actions as they were, so editing goes on with the input in place.
// The right is checked first, before the controls are read.
void TEditorFrm::SaveAction1Execute(TObject*) {
  AppOperator->CheckRight(SaveRight);
  try {
    TakeControls();
  } catch (const EFieldValue& E) {
    ShowEditorNotice(E.Message(), mtInformation, E.Control);
    return;
  }
  // Taken before the save, since the wording of the notice depends on whether the record had an id
  // beforehand.
  bool isNew = RecordId() <= 0;
  if (!CheckRequired()) return;
  String name = SaveName();
  bool saved = false;
  TakeCarriedReferences();
  try {
    saved = CallSave();
  } catch (const ERecordChanged& e) {
    // Another operator's change stays; the input stays on screen unless the operator
    // chooses to see the stored record instead.
    if (OfferReload(e.Message())) ShowStored();
    return;
  }
  if (saved) {
    // The rows that hold the record's key text (a route's groups) took the new one with it.
    bool behind = false;
    String followed = TListFrm::FollowCarriedReferences(false, &behind);
    // The record is stored, whatever the list could show of it (said once, whichever list
    // could not show it).
    if (ListBehind() && !behind)
      followed += (followed.empty() ? "" : "\r\n") + String(ListBehindText);
    ShowEditorNotice(Format(isNew ? "保存成功, %s信息已保存." : "保存成功, %s信息已修改.", {name}) +
                         (followed.empty() ? String() : "\r\n" + followed),
                     mtInformation);
    ShowCurrent();
  } else {
    ShowEditorNotice("保存失败, 记录不存在或被删除", mtError);
  }
}

void TEditorFrm::CancelAction1Execute(TObject*) {
  if (MessageDlg("\r确定需要取消所做的修改吗?\t", mtWarning, mbOKCancel) != mrOk) return;
  // The record as stored now (the input of a refused save is not it), or an empty editor.
  if (RecordId() > 0) ShowStored();
  else ShowEmptyRecord();
}

// Shared by cancelling, refreshing and a save refused because of another operator's change. A
// record that can no longer be read is reported and replaced by an empty editor.
void TEditorFrm::ShowStored() {
  if (ReloadRecord()) {
    ShowCurrent();
    return;
  }
  ShowEditorNotice(RecordDeletedText, mtInformation);
  ShowEmptyRecord();
}

// CallDelete returning false has two meanings, told apart by reading the record again: gone
// already, or still there and not deleted.
void TEditorFrm::DeleteAction1Execute(TObject*) {
  AppOperator->CheckRight(DeleteRight);
  if (!CheckDeletable()) return;
  // The question names the record the operator is about to lose, as the lists' does.
  String subject = SubjectText();
  String question = subject.empty() ? String("确定要撤消该记录吗?") : Format("确定要撤消 %s 吗?", {subject});
  if (MessageDlg(question, mtConfirmation, mbOKCancel) != mrOk) return;
  if (CallDelete()) {
    ShowEmptyRecord();
  } else if (RecordId() > 0 && !ReloadRecord()) {
    // Another operator deleted it first: said so, and the record leaves the editor (the
    // list has let its row go).
    ShowEditorNotice(RecordDeletedText, mtInformation);
    ShowEmptyRecord();
  } else {
    ShowMessage("没有成功撤消该记录");
  }
}

void TEditorFrm::PrevAction1Execute(TObject*) {
  if (CallPrior()) ShowCurrent();
}

void TEditorFrm::NextAction1Execute(TObject*) {
  // On the list's last row the step reads that row again: the editor stays as it is.
  int id = RecordId();
  if (CallNext() && RecordId() != id) ShowCurrent();
}

void TEditorFrm::RefreshAction1Execute(TObject*) {
  // A record without an id has nothing stored to read back.
  if (RecordId() > 0) ShowStored();
}

void TEditorFrm::PrintAction1Execute(TObject*) { PrintRecord(); }

void TEditorFrm::FindAction1Execute(TObject*) { OpenListWindow(ListClassName(), ListCaption(), false); }

void TEditorFrm::ExitAction1Execute(TObject*) { Close(); }

// Asks about unsaved input at most once per closing. The answer is kept in FCloseConfirmed, so a
// repeated query passes silently until DataChange clears it; a cancelled answer is stored as false
// and asks again.
bool TEditorFrm::CloseQuery() {
  bool result = TBasicFrm::CloseQuery();
  if (!result || FCloseConfirmed || !SaveAction1->Enabled()) {
    FCloseConfirmed = result;
    return result;
  }
  // Brings the editor into view, so the operator sees which record the question is about.
  Show();
  switch (MessageDlg("\r信息已修改, 是否保存?\t\t", mtConfirmation, mbYesNoCancel)) {
    case mrCancel:
      result = false;
      break;
    case mrYes:
      // No exception may leave the query: an abort stays silent, any other is shown, and the check
      // below then decides.
      try {
        SaveAction1Execute(SaveAction1);
      } catch (const EAbort&) {
      } catch (...) {
        Application->HandleException(this);
      }
      // A save that stopped or failed leaves the action enabled, which keeps the window open with
      // its input.
      result = !SaveAction1->Enabled();
      break;
    case mrNo:
      result = true;
      break;
    default:
      break;
  }
  FCloseConfirmed = result;
  return result;
}
