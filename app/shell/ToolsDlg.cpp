/*
 * Lets the user maintain stored links through a list window and a modal editor for one link. The
 * rows hold only title and id, so the editor loads the link afresh by its id. It checks and saves
 * while closing, so mrOk tells the list that the link is already stored. The list is then read
 * again for a new link, while an edit or a deletion touches just its own row.
 */
#include "app/shell/ToolsDlg.h"

#include <cstdint>

#include "app/data/Notices.h"
#include "app/shell/DialogLayout.h"
#include "app/shell/Links.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TToolEditorFrm, TADlgFrm)
TRAVEL_IMPLEMENT_CLASS(TToolsFrm, TAInfoDlgFrm)

namespace {

// The list rows carry the link's id as their object.
TObject* IdObject(int Id) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Id)); }
// The pointer is only a number in disguise: id 7 goes in and comes back as 7. It must never be
// dereferenced or deleted.
int ObjectId(TObject* Object) { return static_cast<int>(reinterpret_cast<std::intptr_t>(Object)); }

}  // namespace

TToolEditorFrm::TToolEditorFrm(TComponent* AOwner, int LinkId) : TADlgFrm(AOwner), FLink(std::make_unique<TLink>()) {
  SetName("ToolEditorFrm");
  SetCaption("工具属性");
  SetFormClientSize(this, 420, 309);
  edtTitle = AddCaptionedEdit(this, "标题", "edtTitle", 20, 70, 20, 250);
  AddLabel(this, "(必填)", 330, 24);
  RadioButton1 = AddRadioButton(this, "网页链接", "RadioButton1", 20, 60);
  edtUrl = AddCaptionedEdit(this, "", "edtUrl", 40, 40, 84, 290);
  AddLabel(this, "(网址)", 340, 88);
  RadioButton2 = AddRadioButton(this, "文档或应用程序", "RadioButton2", 20, 120);
  edtFile = AddCaptionedEdit(this, "", "edtFile", 40, 40, 144, 270);
  Button1 = AddButton(this, "浏览(&D)...", "Button1", 316, 142, 84, [this](TObject* s) { Button1Click(s); });
  edtNote = AddCaptionedEdit(this, "描述", "edtNote", 20, 70, 190, 330);

  if (LinkId == -1) {
    edtUrl->SetText("http://");
    RadioButton1->SetChecked(true);
  } else {
    FLink->Load(LinkId);
    edtTitle->SetText(FLink->Title);
    // The address of a web link is kept in lpParameters; for a document the disabled address edit
    // shows its stored parameters.
    edtUrl->SetText(FLink->lpParameters);
    edtFile->SetText(FLink->lpFile);
    edtNote->SetText(FLink->Note);
    (FLink->IsWebLink() ? RadioButton1 : RadioButton2)->SetChecked(true);
  }
  // The handlers are attached after the first choice is set, and one is then called directly. That
  // call must follow the filling of the edits, because it may replace the file text.
  RadioButton1->OnClick = [this](TObject* s) { RadioButton1Click(s); };
  RadioButton2->OnClick = [this](TObject* s) { RadioButton1Click(s); };
  RadioButton1Click(this);
}

// Defined here because the header only declares TLink, and unique_ptr needs the complete type to
// destroy it.
TToolEditorFrm::~TToolEditorFrm() = default;

// Serves both buttons by looking at RadioButton1 alone; the sender does not matter.
void TToolEditorFrm::RadioButton1Click(TObject*) {
  bool web = RadioButton1->Checked();
  edtUrl->SetEnabled(web);
  edtFile->SetEnabled(!web);
  Button1->SetEnabled(!web);
  // Replaces a path typed before; switching back to a document does not restore it.
  if (web) edtFile->SetText(WebLinkFile);
  edtFile->SetColor(web ? clBtnFace : clWhite);
  edtUrl->SetColor(web ? clWhite : clBtnFace);
}

void TToolEditorFrm::Button1Click(TObject*) {
  TFileDialogParams params;
  params.FileName = edtFile->Text();
  params.FileMustExist = true;
  if (ExecuteFileDialog(params)) edtFile->SetText(params.FileName);
}

bool TToolEditorFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  // Cancelling or closing the window needs no valid entries and stores nothing.
  if (ModalResult() != mrOk) return true;
  bool web = RadioButton1->Checked();
  std::vector<String> problems = LinkEditorProblems(edtTitle->Text(), web, edtUrl->Text(), edtFile->Text());
  if (!problems.empty()) {
    MessageBox(LinkEditorMessage(problems), "提示", MB_OK);
    return false;
  }
  // A document or program has no parameters the editor shows: a new one gets none (not
  // the address field's "http://"), a stored one keeps its own.
  String parameters = web ? edtUrl->Text() : (FLink->IsWebLink() || FLink->Id == -1 ? String() : FLink->lpParameters);
  // The link takes the entries only now, since the choice of parameters above asks IsWebLink about
  // the link as it was before. A web link turned into a document thereby loses its address.
  FLink->Title = edtTitle->Text();
  FLink->lpFile = edtFile->Text();
  FLink->lpParameters = parameters;
  FLink->Note = edtNote->Text();
  try {
    FLink->Save();
  } catch (const Exception& e) {
    ShowInfo(e.Message());
    return false;
  }
  return true;
}

TToolsFrm::TToolsFrm(TComponent* AOwner) : TAInfoDlgFrm(AOwner) {
  SetName("ToolsFrm");
  SetCaption("工具菜单设置");
  SetFormClientSize(this, 448, 386);
  AddLabel(this, "要新建链接，请单击“创建新链接”按钮。", 16, 12);
  AddLabel(this, "要删除或修改项目，请先选定列表中的项目，然后单击“删除”或“属性”按钮", 16, 32);
  ListBox1 = new TListBox(this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(this);
  ListBox1->SetBounds(16, 56, 416, 240);
  ListBox1->SetTabStop(true);
  ListBox1->OnDblClick = [this](TObject* s) { Button2Click(s); };
  Button1 = AddButton(this, "创建新链接...", "Button1", 16, 304, 110, [this](TObject* s) { Button1Click(s); });
  Button2 = AddButton(this, "属性...", "Button2", 236, 304, 90, [this](TObject* s) { Button2Click(s); });
  Button3 = AddButton(this, "删除(&D)", "Button3", 342, 304, 90, [this](TObject* s) { Button3Click(s); });
  Refill();
}

void TToolsFrm::Refill() {
  ListBox1->Items()->Clear();
  // A new set for each call, so the rows show the table as it is now. It is gone on return, which
  // is why title and id are copied into the list.
  TLinkSet links;
  TDataSet* ds = links.DataSet();
  for (ds->First(); !ds->Eof(); ds->Next())
    ListBox1->Items()->AddObject(ds->FieldByName("Title")->AsString(), IdObject(ds->FieldByName("Id")->AsInteger()));
}

int TToolsFrm::SelectedId() {
  int i = ListBox1->ItemIndex();
  if (i < 0) {
    MessageBox("请先从列表中选中一个项目再操作.", "提示", MB_OK);
    // EAbort leaves the calling handler as well, so callers need no check for a missing selection.
    throw EAbort();
  }
  return ObjectId(ListBox1->Items()->Objects(i));
}

void TToolsFrm::Button1Click(TObject*) {
  TToolEditorFrm editor(nullptr, -1);
  // The new link has no row yet, so the whole list is read again.
  if (editor.ShowModal() == mrOk) Refill();
}

void TToolsFrm::Button2Click(TObject*) {
  int id = SelectedId();
  int row = ListBox1->ItemIndex();
  TToolEditorFrm editor(nullptr, id);
  // The editor closes with mrOk only after its save succeeded, so its link holds the stored title.
  // The id is unchanged.
  if (editor.ShowModal() == mrOk) ListBox1->Items()->SetStrings(row, editor.Link().Title);
}

void TToolsFrm::Button3Click(TObject*) {
  int id = SelectedId();
  int row = ListBox1->ItemIndex();
  if (!ConfirmDelete(ListBox1->Items()->Strings(row))) return;
  TLink link;
  // A link that can no longer be loaded needs no deletion; its row leaves the list all the same.
  if (link.Load(id)) link.Delete();
  ListBox1->Items()->Delete(row);
}

void ShowToolsSettings() {
  TToolsFrm frm(nullptr);
  frm.ShowModal();
}
