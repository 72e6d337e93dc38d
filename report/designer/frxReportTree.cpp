/*
 * Shows the report's component hierarchy in a tree view and keeps its selected node in step with
 * the designer's selection. RebuildTree walks the report through AddObject, which stores a
 * component and its node at the same index of two parallel vectors. FollowSelection uses that
 * pairing to get from the designer's object to a node, while TreeChange goes back through the
 * node's data pointer. FUpdating is raised while code alters the tree, so that TreeChange does not
 * write those alterations into the designer's selection.
 */
#include "report/designer/frxReportTree.h"

#include <algorithm>

#include "platform/ui/TreeView.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxPages.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxReportTreeForm, TForm)

TfrxReportTreeForm::TfrxReportTreeForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  if (FDesigner != nullptr) FReport = FDesigner->Report();
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetDragKind(dkDock);
  SetCaption("Report Tree");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetBounds(0, 0, 220, 300);
  Tree = new TTreeView(this);
  Tree->SetName("Tree");
  Tree->SetParent(this);
  Tree->SetAlign(alClient);
  Tree->SetReadOnly(true);
  Tree->SetHideSelection(false);
  Tree->SetImages(frxGetResources()->ButtonImages());
  Tree->OnChange = [this](TObject* Sender, TTreeNode* Node) { TreeChange(Sender, Node); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  frxGetResources()->ApplyToForm(this);
}

// Should the tree still send a change event while it is torn down, TreeChange returns at once.
TfrxReportTreeForm::~TfrxReportTreeForm() { FUpdating = true; }

void TfrxReportTreeForm::FormShow(TObject*) { RebuildTree(); }

void TfrxReportTreeForm::SetColor(TColor Value) {
  Tree->SetColor(Value);
  RebuildTree();
}

// Adds the node before recursing, since the children need it as their parent. The two pushes must
// stay together, or the shared index breaks.
void TfrxReportTreeForm::AddObject(TfrxComponent* Obj, TTreeNode* Parent) {
  int image = 75;
  String text = Obj->Name();
  if (dynamic_cast<TfrxReport*>(Obj) != nullptr) {
    image = 76;
    text = "Report";
  } else if (dynamic_cast<TfrxReportPage*>(Obj) != nullptr) {
    image = 77;
  } else if (dynamic_cast<TfrxDialogPage*>(Obj) != nullptr) {
    image = 78;
  } else if (dynamic_cast<TfrxBand*>(Obj) != nullptr) {
    image = 79;
  }
  TTreeNode* node = Tree->Items()->AddChildObject(Parent, text, Obj);
  node->SetImageIndex(image);
  node->SetSelectedIndex(image);
  FComponents.push_back(Obj);
  FNodes.push_back(node);
  for (TfrxComponent* c : Obj->Objects()) AddObject(c, node);
}

void TfrxReportTreeForm::RebuildTree() {
  FUpdating = true;
  Tree->Items()->BeginUpdate();
  Tree->Items()->Clear();
  FComponents.clear();
  FNodes.clear();
  if (FReport != nullptr) AddObject(FReport, nullptr);
  Tree->FullExpand();
  Tree->Items()->EndUpdate();
  FUpdating = false;
  // Runs after FUpdating is lowered, because FollowSelection raises and lowers the flag itself.
  FollowSelection();
}

void TfrxReportTreeForm::FollowSelection() {
  if (FDesigner == nullptr || FDesigner->SelectedObjects().empty()) return;
  FUpdating = true;
  // An object found at index 3 of FComponents has its node at FNodes[3]; an object not in the tree
  // leaves the selection as it is.
  auto it = std::find(FComponents.begin(), FComponents.end(), FDesigner->SelectedObjects().front());
  if (it != FComponents.end()) {
    TTreeNode* node = FNodes[static_cast<size_t>(it - FComponents.begin())];
    Tree->SetSelected(node);
    Tree->SetTopItem(node);
  }
  FUpdating = false;
}

void TfrxReportTreeForm::TreeChange(TObject*, TTreeNode* Node) {
  if (FUpdating || FDesigner == nullptr || Node == nullptr) return;
  FDesigner->SelectedObjects().clear();
  FDesigner->SelectedObjects().push_back(static_cast<TfrxComponent*>(Node->Data()));
  if (OnSelectionChanged) OnSelectionChanged(this);
}
