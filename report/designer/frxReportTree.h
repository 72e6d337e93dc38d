// The designer's report tree: the report's objects (pages, bands, objects) as a tree that
// follows the designer's selection and selects in the designer when clicked.
#pragma once

#include <vector>

#include "platform/ui/Forms.h"
#include "report/designer/frxDesgnTools.h"

class TTreeView;
class TTreeNode;
class TfrxComponent;
class TfrxCustomDesigner;
class TfrxReport;

class TfrxReportTreeForm : public TForm, public IfrxDesignerToolWindow {
  TRAVEL_CLASS(TfrxReportTreeForm, TForm)
public:
  // The owner is the designer window; ADesigner serves an owner that is no designer.
  explicit TfrxReportTreeForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);
  ~TfrxReportTreeForm() override;

  TfrxCustomDesigner* Designer() const { return FDesigner; }
  TfrxReport* Report() const { return FReport; }

  // Fills the tree afresh from the report, expands it and follows the selection.
  void RebuildTree();
  // Selects the node of the designer's first selected object, when it has one.
  void FollowSelection();
  // The designer's objects changed, or its selection.
  void UpdateItems() override { RebuildTree(); }
  void UpdateSelection() override { FollowSelection(); }
  void SetColor(TColor Value) override;

  // The user selected an object in the tree (sender: this form).
  TNotifyEvent OnSelectionChanged;

  TTreeView* Tree = nullptr;

  void FormShow(TObject* Sender);
  void TreeChange(TObject* Sender, TTreeNode* Node);

private:
  void AddObject(TfrxComponent* Obj, TTreeNode* Parent);

  TfrxCustomDesigner* FDesigner = nullptr;
  TfrxReport* FReport = nullptr;
  std::vector<TfrxComponent*> FComponents;
  std::vector<TTreeNode*> FNodes;
  bool FUpdating = false;
};
