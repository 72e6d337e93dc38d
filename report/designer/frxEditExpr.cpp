/*
 * Edits one expression in a memo, with the tabs of a hidden data tree form placed above it as a
 * source of names and functions. A double click or a drop from a tree leads to InsertSelected,
 * which writes into the memo and posts a message to this form, so that Dispatch can return the
 * focus to the memo afterwards. Form state is kept in the report's ini file through FormShow and
 * FormHide. frxEditExpression wraps the whole run for callers that just have a string to edit.
 */
#include "report/designer/frxEditExpr.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "report/designer/frxDataTree.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/preview/frxDock.h"

TRAVEL_IMPLEMENT_CLASS(TfrxExprEditorForm, TForm)

namespace {

// Private to this form: posted by InsertSelected and consumed in Dispatch.
const UINT WM_FOCUSEXPRESSION = WM_USER + 0x301;

// Owner decides who frees the panel, Parent where it appears; the two differ when panels are
// nested.
TPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, int Height, TAlign Align) {
  auto* p = new TPanel(Owner);
  p->SetName(Name);
  p->SetParent(Parent);
  p->SetCaption("");
  p->SetBevelOuter(bvNone);
  p->SetHeight(Height);
  p->SetAlign(Align);
  return p;
}

}  // namespace

TfrxExprEditorForm::TfrxExprEditorForm(TComponent* AOwner, TfrxReport* AReport) : TForm(AOwner), FReport(AReport) {
  frxRegisterDesignerTexts();
  auto* designer = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  // A report passed in wins; the designer's own report is the fallback. With neither, FReport
  // stays null, and FormShow and FormHide then skip the ini file.
  if (FReport == nullptr && designer != nullptr) FReport = designer->Report();
  if (designer != nullptr) SetIcon(designer->Icon());
  SetBorderStyle(bsSizeable);
  SetCaption("Expression Editor");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 420, 400);

  ButtonPanel = MakePanel(this, this, "ButtonPanel", 36, alBottom);
  OkB = new TButton(this);
  OkB->SetName("OkB");
  OkB->SetParent(ButtonPanel);
  // The buttons are placed from the panel's right edge: 160 and 80 back, each 75 wide, which
  // leaves a gap of 5 between them and after Cancel.
  OkB->SetBounds(ButtonPanel->Width() - 160, 6, 75, 25);
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = new TButton(this);
  CancelB->SetName("CancelB");
  CancelB->SetParent(ButtonPanel);
  CancelB->SetBounds(ButtonPanel->Width() - 80, 6, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  ExprPanel = MakePanel(this, this, "ExprPanel", 90, alBottom);
  ExprL = new TLabel(this);
  ExprL->SetName("ExprL");
  ExprL->SetParent(ExprPanel);
  ExprL->SetBounds(4, 4, 200, 13);
  ExprL->SetCaption("Expression:");
  ExprMemo = new TMemo(this);
  ExprMemo->SetName("ExprMemo");
  ExprMemo->SetParent(ExprPanel);
  ExprMemo->SetBounds(4, 20, ExprPanel->Width() - 8, 66);
  ExprMemo->Font()->SetName("Courier New");
  ExprMemo->Font()->SetHeight(-13);
  // Enter is left to the default button, so it confirms the dialog instead of adding a line to the
  // expression.
  ExprMemo->SetWantReturns(false);
  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alBottom);
  Splitter1->SetHeight(3);

  // The data tree's tabs move into this dialog; the tree form stays hidden.
  FDataTree = new TfrxDataTreeForm(this, FReport);
  FDataTree->OnDblClick = [this](TObject*) { InsertSelected(); };
  FDataTree->Tabs->SetParent(this);
  FDataTree->Tabs->SetAlign(alClient);
  FDataTree->HintPanel->SetHeight(60);
  FDataTree->FunctionNameL->SetHeight(17);
  FDataTree->RebuildTrees();

  // Accepts a drag just from a tree owned by this dialog's data tree form, and then just when the
  // selected node yields an expression. Trees elsewhere are refused because the drop reads the
  // selection of FDataTree, not the drag source.
  ExprMemo->OnDragOver = [this](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    auto* tree = dynamic_cast<TTreeView*>(Source);
    Accept = tree != nullptr && tree->Owner() == FDataTree && !FDataTree->SelectedExpression().empty();
  };
  // The mouse position is ignored: the text goes in at the memo's caret or over its selection.
  ExprMemo->OnDragDrop = [this](TObject*, TObject*, int, int) { InsertSelected(); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

TfrxExprEditorForm::~TfrxExprEditorForm() {
  // The data tree form owns the tabs placed on this form: it goes first, while its trees
  // are whole, so that it can keep which data sets were collapsed.
  delete FDataTree;
  // The base destructors still run after this, so DataTree() must not hand out a freed pointer.
  FDataTree = nullptr;
}

void TfrxExprEditorForm::InsertSelected() {
  String s = FDataTree->SelectedExpression();
  ExprMemo->SetSelText(s);
  if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
  // The tree takes the focus back when its double click ends: focus again after it.
  if (HandleAllocated()) PostMessage(Handle(), WM_FOCUSEXPRESSION);
}

void TfrxExprEditorForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_FOCUSEXPRESSION) {
    if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
    return;
  }
  TForm::Dispatch(Message);
}

void TfrxExprEditorForm::FormShow(TObject*) {
  if (FReport == nullptr) return;
  std::unique_ptr<TCustomIniFile> ini = FReport->GetIniFile();
  // Stored before RestoreFormState gets the same ini, so a read of this key there finds true.
  ini->WriteBool("Form.TfrxExprEditorForm", "Visible", true);
  RestoreFormState(ini.get(), this);
}

// The modal result is not looked at, so the form state is saved after Cancel as well as after OK.
void TfrxExprEditorForm::FormHide(TObject*) {
  if (FReport == nullptr) return;
  std::unique_ptr<TCustomIniFile> ini = FReport->GetIniFile();
  SaveFormState(ini.get(), this);
}

// The form lives on the stack, so the memo's text has to be copied into Expr before the return
// destroys it.
bool frxEditExpression(TComponent* Owner, TfrxReport* Report, String& Expr) {
  TfrxExprEditorForm f(Owner, Report);
  f.ExprMemo->SetText(Expr);
  if (f.ShowModal() != mrOk) return false;
  Expr = f.ExprMemo->Text();
  return true;
}
