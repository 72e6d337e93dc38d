/*
 * Edits a report's variables on a private copy, shown as a tree with an expression memo below it
 * and a data tree beside it. The constructor copies the variables and wires the controls, FormShow
 * restores the layout and builds the tree, and the button handlers change the copy. Selection ties
 * tree and memo: leaving a variable stores typed text through CommitValue, arriving at one loads
 * its value. FRebuilding mutes both handlers while nodes are replaced or deleted. A category is an
 * entry whose name starts with a space, shown in the tree without it. OkBClick alone writes the
 * copy back to the report.
 */
#include "report/designer/frxEditVar.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditStrings.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxVariables.h"
#include "report/preview/frxDock.h"

TRAVEL_IMPLEMENT_CLASS(TfrxVarEditorForm, TForm)

namespace {

const char* const Section = "Form.TfrxVarEditorForm";

}  // namespace

TfrxVarEditorForm::TfrxVarEditorForm(TComponent* AOwner, TfrxReport* AReport)
    : TForm(AOwner), FReport(AReport), FVariables(new TfrxVariables) {
  frxRegisterDesignerTexts();
  if (auto* d = dynamic_cast<TfrxCustomDesigner*>(AOwner)) {
    // A report passed in wins over the designer's own.
    if (FReport == nullptr) FReport = d->Report();
    SetIcon(d->Icon());
  }
  SetBorderStyle(bsSizeable);
  SetCaption("Edit Variables");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 760, 420);
  // Without a report the copy stays empty and the form still works on it.
  if (FReport != nullptr) FVariables->Assign(FReport->Variables());

  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetFlat(true);
  ToolBar->SetAutoSize(true);
  ToolBar->SetShowCaptions(true);
  ToolBar->SetImages(frxGetResources()->ButtonImages());
  auto button = [this](const char* Name, int Image, const char* Caption) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar);
    b->SetImageIndex(Image);
    b->SetCaption(Caption);
    b->SetHint(Caption);
    return b;
  };
  auto separator = [this](const char* Name) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar);
    b->SetStyle(tbsSeparator);
    b->SetWidth(8);
  };
  NewCategoryB = button("NewCategoryB", 65, "Category");
  NewVarB = button("NewVarB", 67, "Variable");
  EditB = button("EditB", 68, "Edit");
  DeleteB = button("DeleteB", 81, "Delete");
  EditListB = button("EditListB", 69, "List");
  separator("Sep1");
  LoadB = button("LoadB", 1, "Load");
  SaveB = button("SaveB", 2, "Save");
  separator("Sep2");
  CancelB = button("CancelB", 55, "Cancel");
  OkB = button("OkB", 56, "OK");

  // The data tree's tabs stand at the right.
  FDataTree = new TfrxDataTreeForm(this, FReport);
  // The expression replaces the memo's selection, or goes in at the caret when nothing is
  // selected.
  FDataTree->OnDblClick = [this](TObject*) { ExprMemo->SetSelText(FDataTree->SelectedExpression()); };
  FDataTree->Tabs->SetParent(this);
  FDataTree->Tabs->SetBounds(1000, 0, 400, 300);
  FDataTree->Tabs->SetAlign(alRight);
  FDataTree->HintPanel->SetHeight(60);
  FDataTree->FunctionNameL->SetHeight(17);
  FDataTree->RebuildTrees();
  Splitter2 = new TSplitter(this);
  Splitter2->SetName("Splitter2");
  Splitter2->SetParent(this);
  // The tabs start at 1000 and the splitter at 900, so of the two right-aligned controls the
  // splitter lies on the inner side, between the tabs and the tree.
  Splitter2->SetLeft(900);
  Splitter2->SetAlign(alRight);
  Splitter2->SetWidth(3);

  ExprMemo = new TMemo(this);
  ExprMemo->SetName("ExprMemo");
  ExprMemo->SetParent(this);
  ExprMemo->SetAlign(alBottom);
  ExprMemo->SetHeight(76);
  ExprMemo->Font()->SetName("Courier New");
  ExprMemo->Font()->SetHeight(-13);
  // Return is not typed into the expression as a line break.
  ExprMemo->SetWantReturns(false);
  ExprPanel = new TPanel(this);
  ExprPanel->SetName("ExprPanel");
  ExprPanel->SetParent(this);
  ExprPanel->SetAlign(alBottom);
  ExprPanel->SetHeight(17);
  ExprPanel->SetBevelOuter(bvNone);
  ExprPanel->SetAlignment(taLeftJustify);
  ExprPanel->SetCaption(" Expression:");
  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alBottom);
  Splitter1->SetHeight(3);
  VarTree = new TTreeView(this);
  VarTree->SetName("VarTree");
  VarTree->SetParent(this);
  VarTree->SetAlign(alClient);
  // The variable being edited stays marked in the tree while the memo has the focus.
  VarTree->SetHideSelection(false);
  VarTree->SetShowRoot(false);
  VarTree->SetImages(frxGetResources()->ButtonImages());

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->SetDefaultExt("fd3");
  OpenDialog1->SetFilter("报表变量 (*.fd3)|*.fd3");
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->SetDefaultExt("fd3");
  SaveDialog1->SetFilter("报表变量 (*.fd3)|*.fd3");

  NewCategoryB->OnClick = [this](TObject* Sender) { NewCategoryBClick(Sender); };
  NewVarB->OnClick = [this](TObject* Sender) { NewVarBClick(Sender); };
  EditB->OnClick = [this](TObject* Sender) { EditBClick(Sender); };
  DeleteB->OnClick = [this](TObject* Sender) { DeleteBClick(Sender); };
  EditListB->OnClick = [this](TObject* Sender) { EditListBClick(Sender); };
  LoadB->OnClick = [this](TObject* Sender) { LoadBClick(Sender); };
  SaveB->OnClick = [this](TObject* Sender) { SaveBClick(Sender); };
  OkB->OnClick = [this](TObject* Sender) { OkBClick(Sender); };
  CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Runs before the selection moves, so Selected() is still the node being left and the memo still
  // holds its text.
  VarTree->OnChanging = [this](TObject*, TTreeNode*, bool&) {
    if (!FRebuilding) CommitValue(VarTree->Selected());
  };
  // Runs after the move. Loading a value is not typing, so the modified flag is cleared; otherwise
  // the next move would write the loaded text back as a new value.
  VarTree->OnChange = [this](TObject*, TTreeNode* Node) {
    if (FRebuilding) return;
    ExprMemo->SetText(IsVariable(Node) ? VarToStr(FVariables->GetVariable(Node->Text())) : String());
    ExprMemo->SetModified(false);
  };
  VarTree->OnEdited = [this](TObject* Sender, TTreeNode* Node, String& S) { VarTreeEdited(Sender, Node, S); };
  VarTree->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    // During a label edit these keys belong to the label's editor: Delete must remove a character
    // there, not the variable.
    if (VarTree->IsEditing()) return;
    if (Key == VK_RETURN) EditBClick(nullptr);
    else if (Key == VK_INSERT) Root() != nullptr && Root()->Count() > 0 ? NewVarBClick(nullptr) : NewCategoryBClick(nullptr);
    else if (Key == VK_DELETE) DeleteBClick(nullptr);
    else return;
    // Reached for the handled keys alone; the last branch returns first and leaves other keys to
    // the tree.
    Key = 0;
  };
  ExprMemo->OnDragOver = [this](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    auto* tree = dynamic_cast<TTreeView*>(Source);
    // Drags are taken from the tree views owned by the data tree form, not from VarTree, and not
    // from a node that yields no expression.
    Accept = tree != nullptr && tree->Owner() == FDataTree && !FDataTree->SelectedExpression().empty();
  };
  ExprMemo->OnDragDrop = [this](TObject*, TObject*, int, int) {
    ExprMemo->SetSelText(FDataTree->SelectedExpression());
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

TfrxVarEditorForm::~TfrxVarEditorForm() {
  // Members such as FVariables are destroyed before the TForm base destructor runs, so selection
  // events raised during teardown must not reach the copy.
  FRebuilding = true;
  // The data tree form owns the tabs placed on this form: it goes first, while its trees
  // are whole, so that it can keep which data sets were collapsed.
  delete FDataTree;
  FDataTree = nullptr;
}

// Null until the first FillTree, which FormShow runs; this is why the handlers check it.
TTreeNode* TfrxVarEditorForm::Root() const { return VarTree->Items()->GetFirstNode(); }

bool TfrxVarEditorForm::IsCategory(TTreeNode* Node) const {
  return Node != nullptr && Node->Level() == 1 && FHasCategories;
}

// Depth alone does not tell: a node at level 1 is a category when there are categories, and a
// variable when there are none.
bool TfrxVarEditorForm::IsVariable(TTreeNode* Node) const {
  if (Node == nullptr || Node->Level() == 0) return false;
  return Node->Level() == 2 || !FHasCategories;
}

// Call after a change in the number of the root's children, since the caption depends on whether
// there are any.
void TfrxVarEditorForm::UpdateRootText() {
  if (TTreeNode* root = Root()) root->SetText(frxResString(root->Count() > 0 ? "vaVar" : "vaNoVar"));
}

// Rebuilds the nodes from the copy and decides the tree's shape. The selection is lost and the
// memo is not stored, so a caller that wants typed text kept calls CommitValue first, while the
// old node still exists.
void TfrxVarEditorForm::FillTree() {
  FRebuilding = true;
  VarTree->Items()->BeginUpdate();
  VarTree->Items()->Clear();
  TTreeNode* root = VarTree->Items()->AddChild(nullptr, "");
  root->SetImageIndex(66);
  root->SetSelectedIndex(66);
  TStringList categories, vars;
  FVariables->GetCategoriesList(&categories);
  // IsCategory and IsVariable read the nodes by this flag, so it must match the shape built below.
  FHasCategories = categories.Count() > 0;
  auto addVars = [&](TTreeNode* Parent, const String& Category) {
    FVariables->GetVariablesList(Category, &vars);
    for (int v = 0; v < vars.Count(); ++v) {
      TTreeNode* n = VarTree->Items()->AddChild(Parent, vars.Strings(v));
      n->SetImageIndex(80);
      n->SetSelectedIndex(80);
    }
  };
  for (int c = 0; c < categories.Count(); ++c) {
    TTreeNode* cat = VarTree->Items()->AddChild(root, categories.Strings(c));
    cat->SetImageIndex(66);
    cat->SetSelectedIndex(66);
    addVars(cat, categories.Strings(c));
  }
  // With no categories the variables hang directly under the root, at level 1.
  if (!FHasCategories) addVars(root, "");
  UpdateRootText();
  VarTree->FullExpand();
  VarTree->SetTopItem(root);
  VarTree->Items()->EndUpdate();
  FRebuilding = false;
}

void TfrxVarEditorForm::FormShow(TObject*) {
  if (FReport != nullptr) {
    std::unique_ptr<TCustomIniFile> ini = FReport->GetIniFile();
    ini->WriteBool(Section, "Visible", true);
    RestoreFormState(ini.get(), this);
    // The defaults, 76 and 400, match the sizes the constructor gives, so a first showing looks
    // the same as one with no stored layout.
    ExprMemo->SetHeight(ini->ReadInteger(Section, "Split1Pos", 76));
    FDataTree->Tabs->SetWidth(ini->ReadInteger(Section, "Split2Pos", 400));
  }
  FillTree();
  if (VarTree->CanFocus()) VarTree->SetFocus();
}

void TfrxVarEditorForm::FormHide(TObject*) {
  if (FReport == nullptr) return;
  std::unique_ptr<TCustomIniFile> ini = FReport->GetIniFile();
  SaveFormState(ini.get(), this);
  ini->WriteInteger(Section, "Split1Pos", ExprMemo->Height());
  ini->WriteInteger(Section, "Split2Pos", FDataTree->Tabs->Width());
}

// Stores the memo's text, as a string, when it was typed and the node left is a variable. The flag
// is cleared in either case, so a second call in the same operation does nothing, and text typed
// while the root or a category was selected is dropped.
void TfrxVarEditorForm::CommitValue(TTreeNode* Leaving) {
  if (ExprMemo->Modified() && IsVariable(Leaving)) FVariables->SetVariable(Leaving->Text(), Variant(ExprMemo->Text()));
  ExprMemo->SetModified(false);
}

void TfrxVarEditorForm::OkBClick(TObject*) {
  SetModalResult(mrOk);
  // Selecting the root commits a value being edited.
  CommitValue(VarTree->Selected());
  // The memo is already committed, so this move stores nothing more; it empties the memo.
  if (Root() != nullptr) VarTree->SetSelected(Root());
  if (FReport != nullptr) FReport->Variables()->Assign(FVariables.get());
}

// Tries 1, 2, 3 and so on: with "New Variable1" present and "New Variable2" free, the base "New
// Variable" gives "New Variable2". The base carries the leading space for a category, since that
// is part of the stored name.
String TfrxVarEditorForm::UniqueName(const String& Base) const {
  for (int n = 1;; ++n) {
    String name = Base + std::to_string(n);
    if (FVariables->IndexOf(name) < 0) return name;
  }
}

void TfrxVarEditorForm::NewCategoryBClick(TObject*) {
  if (Root() == nullptr) FillTree();
  String name = UniqueName(" New Category");
  FVariables->Add()->SetName(name);
  // FHasCategories still describes the tree as drawn, not the copy, which has just gained a
  // category. Adding a node here would leave the variables at level 1, where they would then count
  // as categories.
  if (!FHasCategories) {
    // The variables shown under the root had no category: the tree takes its new shape.
    CommitValue(VarTree->Selected());
    FillTree();
    return;
  }
  // The node joins the tree where it stands: the selection, and a value being typed for
  // the selected variable, stay as they are.
  TTreeNode* node = VarTree->Items()->AddChild(Root(), name.substr(1));
  node->SetImageIndex(66);
  node->SetSelectedIndex(66);
  VarTree->FullExpand();
  UpdateRootText();
}

void TfrxVarEditorForm::NewVarBClick(TObject*) {
  TTreeNode* root = Root();
  if (root == nullptr || root->Count() == 0 || !FHasCategories) return;
  TTreeNode* sel = VarTree->Selected();
  // A selected category takes the new variable, a selected variable gives its own category, and
  // with the root or nothing selected the last category is used.
  TTreeNode* category = IsCategory(sel) ? sel : IsVariable(sel) ? sel->Parent() : root->GetLastChild();
  String name = UniqueName("New Variable");
  FVariables->AddToCategory(category->Text(), name, Variant(String()));
  TTreeNode* node = VarTree->Items()->AddChild(category, name);
  node->SetImageIndex(80);
  node->SetSelectedIndex(80);
  VarTree->FullExpand();
  UpdateRootText();
}

void TfrxVarEditorForm::EditBClick(TObject*) {
  TTreeNode* sel = VarTree->Selected();
  if (sel != nullptr && sel != Root()) sel->EditText();
}

// S is both input and output: it holds the typed label and, on return, the text the node will
// take.
void TfrxVarEditorForm::VarTreeEdited(TObject*, TTreeNode* Node, String& S) {
  if (Node == nullptr || S == Node->Text() || Root() == nullptr || Root()->Count() == 0) return;
  String oldName = Node->Text(), newName = S;
  // The copy knows a category by its name with the space, so both names need it before the
  // lookups.
  if (IsCategory(Node)) {
    oldName = " " + oldName;
    newName = " " + newName;
  }
  int existing = FVariables->IndexOf(newName);
  int old = FVariables->IndexOf(oldName);
  // Names are unique across the copy. When the new name is taken or the old one is not found, the
  // label goes back to its former text.
  if (existing >= 0 || old < 0) {
    S = Node->Text();
    frxErrorMessage(frxResString("vaDupName"));
    return;
  }
  // Renaming in place keeps the entry's position and value.
  FVariables->Items(old)->SetName(newName);
}

void TfrxVarEditorForm::DeleteBClick(TObject*) {
  TTreeNode* sel = VarTree->Selected();
  if (sel == nullptr || sel == Root()) return;
  if (IsCategory(sel)) FVariables->RemoveCategory(sel->Text());
  else FVariables->DeleteVariable(sel->Text());
  // Deleting the selected node moves the selection. Unmuted, that would commit the memo's text
  // under the name just removed from the copy.
  FRebuilding = true;
  sel->Delete();
  FRebuilding = false;
  ExprMemo->SetText("");
  ExprMemo->SetModified(false);
  UpdateRootText();
}

// Edits the whole list as text, with the space convention turned round: the category " Sales"
// appears as "Sales" and the variable "Total" as " Total". Reading the lines back applies the same
// swap, so a line without a leading space becomes a category.
void TfrxVarEditorForm::EditListBClick(TObject*) {
  CommitValue(VarTree->Selected());
  TfrxStringsEditorForm f(this);
  for (int i = 0; i < FVariables->Count(); ++i) {
    const String& name = FVariables->Items(i)->Name();
    f.Memo->Lines()->Add(!name.empty() && name[0] == ' ' ? name.substr(1) : " " + name);
  }
  if (f.ShowModal() != mrOk) return;
  // The new list is built apart, because the old values are still looked up in the copy while it
  // grows.
  TfrxVariables fresh;
  TStrings* lines = f.Memo->Lines();
  for (int i = 0; i < lines->Count(); ++i) {
    String line = lines->Strings(i);
    if (Trim(line).empty()) continue;
    String name = line[0] == ' ' ? line.substr(1) : " " + line;
    TfrxVariable* v = fresh.Add();
    v->SetName(name);
    // Values are matched by name: a moved line keeps its value, while a new or renamed one starts
    // with an empty string.
    int old = FVariables->IndexOf(name);
    v->SetValue(old >= 0 ? FVariables->Items(old)->Value() : Variant(String()));
  }
  FVariables->Assign(&fresh);
  FillTree();
  // Selecting the root empties the memo, whose text belonged to a node that is gone.
  VarTree->SetSelected(Root());
}

void TfrxVarEditorForm::LoadBClick(TObject*) {
  if (!OpenDialog1->Execute()) return;
  try {
    FVariables->LoadFromFile(OpenDialog1->FileName());
  } catch (const Exception& e) {
    frxErrorMessage(e.Message());
  }
  // Done after a failed load as well, so the tree shows whatever the copy now holds.
  FillTree();
}

void TfrxVarEditorForm::SaveBClick(TObject*) {
  // Typed text must reach the copy before it is written to the file.
  CommitValue(VarTree->Selected());
  if (Root() != nullptr) VarTree->SetSelected(Root());
  if (!SaveDialog1->Execute()) return;
  try {
    FVariables->SaveToFile(SaveDialog1->FileName());
  } catch (const Exception& e) {
    frxErrorMessage(e.Message());
  }
}
