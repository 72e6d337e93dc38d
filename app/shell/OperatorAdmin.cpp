/*
 * Runs the administration of operators with two dialogs: a list of login ids, and an editor that
 * the list window owns and reuses for adding and changing. AdministerOperators checks the right,
 * adds the business rights to the editor and shows the list; ShowModal then appends the system
 * rights. Each command first puts the operator set on the right row or clears the editor, then
 * loops through the editor until the store succeeds or the user gives up. The dialogs share the
 * set's current row and the editor's contents, so locating a row has to come before reading it.
 */
#include "app/shell/OperatorAdmin.h"

#include <algorithm>

#include "app/data/Notices.h"
#include "app/data/TableSet.h"
#include "app/shell/Operators.h"
#include "app/shell/ShellPictures.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TOperatorEditorFrm, TADlgFrm)
TRAVEL_IMPLEMENT_CLASS(TOperatorsFrm, TAInfoDlgFrm)

// ---------------------------------------------------------------------------------------
// TOperatorEditorFrm

TOperatorEditorFrm::TOperatorEditorFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("OperatorEditorFrm");
  SetCaption("操作员属性");
  SetFormClientSize(this, 520, 381);
  struct TField {
    TEdit*& Edit;
    const char* Name;
    const char* Caption;
  };
  // Each entry refers to the pointer member itself, so the loop below both creates the edit and
  // fills the member. The rows are 36 pixels apart: the first edit is at y = 30, the sixth at 30 +
  // 5 * 36 = 210.
  const TField fields[] = {{edtUserId1, "edtUserId1", "登陆名"},     {edtName1, "edtName1", "姓名"},
                           {edtContact1, "edtContact1", "联系方式"}, {edtNote1, "edtNote1", "备注"},
                           {edtPassword1, "edtPassword1", "密码"},   {edtPassword2, "edtPassword2", "验证密码"}};
  int y = 30;
  for (const TField& f : fields) {
    f.Edit = new TEdit(this);
    PlaceLabelled(f.Edit, this, f.Name, f.Caption, 16, 84, y, 160);
    y += 36;
  }
  edtPassword1->SetPasswordChar(U'*');
  edtPassword2->SetPasswordChar(U'*');

  AddLabel(this, "权限", 264, 10);
  CheckListBox1 = new TCheckListBox(this);
  CheckListBox1->SetName("CheckListBox1");
  CheckListBox1->SetParent(this);
  CheckListBox1->SetBounds(264, 30, 240, 381 - 48 - 30 - 8);
  CheckListBox1->SetStyle(lbOwnerDrawFixed);
  CheckListBox1->SetItemHeight(20);
  CheckListBox1->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    // The caption centred in the 20-pixel row, on the colours the list chose for it.
    TCanvas* c = CheckListBox1->Canvas();
    c->FillRect(Rect);
    const String& text = CheckListBox1->Items()->Strings(Index);
    // A text 12 pixels high in a 20-pixel row starts (20 - 12) / 2 = 4 pixels below the row's top.
    c->TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - c->TextHeight(text)) / 2, text);
  };
  CheckListBox1->OnDblClick = [this](TObject* S) { CheckListBox1DblClick(S); };
  // Clear uses the six edits and the check list, so it can run only once they all exist.
  Clear();
}

// Row i of the check list stands for FNumbers[i]. Rows must be added through here, or captions and
// numbers no longer match in Rights and SetRights.
void TOperatorEditorFrm::AddRight(const String& Caption, int Number) {
  CheckListBox1->Items()->Add(Caption);
  FNumbers.push_back(Number);
}

void TOperatorEditorFrm::LockUserId(bool Locked) {
  edtUserId1->SetEnabled(!Locked);
  if (Locked)
    edtUserId1->SetColor(Color());
  else
    edtUserId1->SetColor(clWindow);
}

void TOperatorEditorFrm::Clear() {
  for (TEdit* e : {edtUserId1, edtName1, edtContact1, edtNote1, edtPassword1, edtPassword2}) e->SetText("");
  for (int i = 0; i < CheckListBox1->Count(); ++i) CheckListBox1->SetChecked(i, false);
  LockUserId(false);
}

String TOperatorEditorFrm::UserId() const { return edtUserId1->Text(); }
void TOperatorEditorFrm::SetUserId(const String& Value) {
  edtUserId1->SetText(Value);
  // An empty value leaves the lock as it was; Clear is what opens the edit again.
  if (!Value.empty()) LockUserId(true);
}
String TOperatorEditorFrm::Passwd() const { return edtPassword1->Text(); }
void TOperatorEditorFrm::SetPasswd(const String& Value) {
  edtPassword1->SetText(Value);
  edtPassword2->SetText(Value);
}
String TOperatorEditorFrm::EmpName() const { return edtName1->Text(); }
void TOperatorEditorFrm::SetEmpName(const String& Value) { edtName1->SetText(Value); }
String TOperatorEditorFrm::EmpTel() const { return edtContact1->Text(); }
void TOperatorEditorFrm::SetEmpTel(const String& Value) { edtContact1->SetText(Value); }
String TOperatorEditorFrm::EmpNote() const { return edtNote1->Text(); }
void TOperatorEditorFrm::SetEmpNote(const String& Value) { edtNote1->SetText(Value); }

String TOperatorEditorFrm::Rights() const {
  std::vector<int> ticked;
  // With FNumbers {1, 2, 5} and rows 0 and 2 ticked, the numbers 1 and 5 go into the text.
  for (int i = 0; i < CheckListBox1->Count(); ++i)
    if (CheckListBox1->Checked(i)) ticked.push_back(FNumbers[i]);
  return RightsText(ticked);
}

void TOperatorEditorFrm::SetRights(const String& Value) {
  // A number in Value without a row here is ticked nowhere and so is missing from the next
  // Rights(). The rights must therefore be added before an operator is loaded.
  for (int i = 0; i < CheckListBox1->Count(); ++i) CheckListBox1->SetChecked(i, RightsTextHolds(Value, FNumbers[i]));
}

void TOperatorEditorFrm::CheckListBox1DblClick(TObject*) {
  int i = CheckListBox1->ItemIndex();
  if (i >= 0 && i < CheckListBox1->Count()) CheckListBox1->SetChecked(i, !CheckListBox1->Checked(i));
}

bool TOperatorEditorFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  // The input is checked only for OK; leaving the dialog any other way needs no valid fields.
  if (ModalResult() != mrOk) return true;
  if (edtUserId1->Text().empty()) {
    ShowInfo("必须填写登陆名.");
    if (edtUserId1->CanFocus()) edtUserId1->SetFocus();
    return false;
  }
  if (edtPassword1->Text() != edtPassword2->Text()) {
    ShowInfo("两次输入的密码不一样,请重新输入.");
    edtPassword1->SetText("");
    edtPassword2->SetText("");
    if (edtPassword1->CanFocus()) edtPassword1->SetFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// TOperatorsFrm

TOperatorsFrm::TOperatorsFrm(TComponent* AOwner) : TAInfoDlgFrm(AOwner) {
  SetName("OperatorsFrm");
  SetCaption("操作员及权限");
  SetFormClientSize(this, 620, 431);
  Image1 = AddShellPicture(this, "Image1", ppOperators, Bounds(16, 12, 48, 48));
  AddLabel(this, "用户列表", 80, 12);
  ListView1 = new TListView(this);
  ListView1->SetName("ListView1");
  ListView1->SetParent(this);
  ListView1->SetBounds(80, 32, 416, 431 - 48 - 32 - 8);
  ListView1->SetViewStyle(vsIcon);
  // Keeps the chosen operator visible while the focus is on a command button.
  ListView1->SetHideSelection(false);
  ListView1->OnSelectItem = [this](TObject* S, TListItem* I, bool Sel) { ListView1SelectItem(S, I, Sel); };
  ListView1->OnDblClick = [this](TObject* S) { btnProp1Click(S); };
  struct TCommand {
    TButton*& Button;
    const char* Name;
    const char* Caption;
    void (TOperatorsFrm::*Click)(TObject*);
  };
  const TCommand commands[] = {{btnProp1, "btnProp1", "属性", &TOperatorsFrm::btnProp1Click},
                               {Button2, "Button2", "添加", &TOperatorsFrm::Button2Click},
                               {btnDelete1, "btnDelete1", "删除", &TOperatorsFrm::btnDelete1Click}};
  int y = 32;
  for (const TCommand& c : commands) {
    c.Button = new TButton(this);
    c.Button->SetName(c.Name);
    c.Button->SetParent(this);
    c.Button->SetCaption(c.Caption);
    c.Button->SetBounds(516, y, 88, 25);
    // The member pointer is copied because the commands array ends with the constructor, while the
    // handler lives on with the button.
    auto click = c.Click;
    c.Button->OnClick = [this, click](TObject* S) { (this->*click)(S); };
    y += 36;
  }
  btnProp1->SetEnabled(false);
  btnDelete1->SetEnabled(false);

  FEditor = new TOperatorEditorFrm(this);
  // Created without an owner, so the destructor deletes it; the editor above belongs to this form.
  FOperators = new TOperatorSet(nullptr);
  TDataSet* ds = FOperators->DataSet();
  // The caption is the login id alone, and it is the key by which SelectedOperator finds the row
  // in the set again.
  for (ds->First(); !ds->Eof(); ds->Next()) ListView1->Items()->Add()->SetCaption(FOperators->UserIdField->AsString());
}

TOperatorsFrm::~TOperatorsFrm() { delete FOperators; }

int TOperatorsFrm::ShowModal() {
  // The rows are appended on every call, so one window instance serves one ShowModal.
  for (const TRightDesc& r : SystemRights()) FEditor->AddRight(r.Caption, r.Number);
  return TAInfoDlgFrm::ShowModal();
}

void TOperatorsFrm::ListView1SelectItem(TObject*, TListItem*, bool) {
  // Reads the list's present selection and ignores the arguments, so the delete paths can call it
  // with a null item to refresh the buttons.
  bool any = ListView1->Selected() != nullptr;
  btnProp1->SetEnabled(any);
  btnDelete1->SetEnabled(any);
}

TListItem* TOperatorsFrm::SelectedOperator() {
  TListItem* item = ListView1->Selected();
  return item != nullptr && FOperators->LocateOperator(item->Caption()) ? item : nullptr;
}

bool TOperatorsFrm::EditUntilStored(void (TOperatorSet::*Store)(const String&, const String&, const String&,
                                                                 const String&, const String&, const String&)) {
  // Store takes six strings in the order login id, password, rights, note, contact, name. The
  // compiler cannot notice two of them swapped, so a new store method must keep this order.
  while (FEditor->ShowModal() == mrOk) {
    try {
      (FOperators->*Store)(FEditor->UserId(), FEditor->Passwd(), FEditor->Rights(), FEditor->EmpNote(),
                           FEditor->EmpTel(), FEditor->EmpName());
      return true;
    } catch (const ERecordChanged& e) {
      // Another administrator's change stays; the editor shows it on request, else keeps
      // the input.
      if (OfferReload(e.Message())) {
        const String id = FEditor->UserId();
        ShowOperatorsAsStored();
        // The reload has moved the set's current row, so the operator is located again before the
        // editor is filled. If it is no longer found, the editor keeps the input.
        if (FOperators->LocateOperator(id)) ShowOperator();
      }
    } catch (const EOperatorDeleted& e) {
      // Deleted meanwhile by another administrator: said so, and the list lets it go; the
      // editor does not come back for an operator that is not there.
      ShowInfo(e.Message());
      ForgetOperator(FEditor->UserId());
      return false;
    } catch (const EOperatorExists& e) {
      // Added meanwhile by another administrator: the list shows it, and the editor comes
      // back for another login id.
      ShowInfo(e.Message());
      ShowOperatorsAsStored();
    } catch (const Exception& e) {
      // The input stays in the editor, and the loop shows it again until the store succeeds or the
      // user cancels.
      ShowInfo(e.Message());
    }
  }
  return false;
}

void TOperatorsFrm::ShowOperator() {
  FEditor->SetUserId(FOperators->UserIdField->AsString());
  // Fills both password edits, so an unchanged password passes the comparison in CloseQuery.
  FEditor->SetPasswd(FOperators->PasswdField->AsString());
  FEditor->SetEmpName(FOperators->NameField->AsString());
  FEditor->SetEmpTel(FOperators->ContactField->AsString());
  FEditor->SetEmpNote(FOperators->NoteField->AsString());
  FEditor->SetRights(FOperators->RightsField->AsString());
}

void TOperatorsFrm::ShowOperatorsAsStored() {
  FOperators->Reload();
  TDataSet* ds = FOperators->DataSet();
  std::vector<String> listed;
  // Only additions are made: with a and b listed and a and c stored, c is added and b stays. The
  // walk leaves the set past its last row.
  for (int i = 0; i < ListView1->Items()->Count(); ++i) listed.push_back(ListView1->Items()->Item(i)->Caption());
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const String id = FOperators->UserIdField->AsString();
    if (std::find(listed.begin(), listed.end(), id) == listed.end()) ListView1->Items()->Add()->SetCaption(id);
  }
}

void TOperatorsFrm::ForgetOperator(const String& LoginId) {
  FOperators->Reload();
  // Runs backwards because deleting an item moves the later ones down by one index.
  for (int i = ListView1->Items()->Count() - 1; i >= 0; --i)
    if (ListView1->Items()->Item(i)->Caption() == LoginId) ListView1->Items()->Item(i)->Delete();
  ListView1SelectItem(ListView1, nullptr, false);
}

void TOperatorsFrm::btnProp1Click(TObject*) {
  // A double-click can arrive with nothing selected. When an item is found, this call has also
  // made its operator the current row, which ShowOperator reads.
  if (SelectedOperator() == nullptr) return;
  ShowOperator();
  EditUntilStored(&TOperatorSet::UpdateOperator);
}

void TOperatorsFrm::Button2Click(TObject*) {
  // Also unlocks the login id, which an earlier look at an existing operator left locked.
  FEditor->Clear();
  if (EditUntilStored(&TOperatorSet::AddOperator)) ListView1->Items()->Add()->SetCaption(FEditor->UserId());
}

void TOperatorsFrm::btnDelete1Click(TObject*) {
  TListItem* item = SelectedOperator();
  if (item == nullptr || !ConfirmDelete(item->Caption())) return;
  // The stored operator goes first: if this throws, the item stays in the list.
  FOperators->DeleteOperator(item->Caption());
  item->Delete();
  ListView1SelectItem(ListView1, nullptr, false);
}

void AdministerOperators(TComponent* Owner) {
  // The result is not used, so only an exception from this check keeps the window from being
  // built.
  AppOperator->CheckRight(100001);
  TOperatorsFrm frm(Owner);
  // Added before ShowModal, so the business rights stand above the system rights in the check
  // list.
  for (const TRightDesc& r : BusinessRights()) frm.Editor()->AddRight(r.Caption, r.Number);
  frm.ShowModal();
}
